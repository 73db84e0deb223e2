#include "engine/core/Scene.h"

#include "engine/content/Fields.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Prefetch.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace lineup {

Scene::Scene(World* world) : mWorld(world) {}

Scene::~Scene()
{
	// Free every object without hooks: the world is going away.
	for (GameObject* o : mObjects)
		o->mComponents.clear();
	for (GameObject* o : mObjects)
		delete o;
	mObjects.clear();
}

GameObject& Scene::NewObject(std::string name, GameObject* parent)
{
	GameObject* o = new GameObject(*this, std::move(name));
	o->mHandle = mSlots.Add(o);
	o->mSerial = mNextSerial++;
	++mObjectsMade;
	mObjects.push_back(o);
	mObjectSerials.push_back(o->mSerial);
	if (parent != nullptr)
	{
		o->mTransform.SetParent(&parent->mTransform, false);
		o->mActiveInHierarchy = parent->mActiveInHierarchy;
	}
	return *o;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent)
{
	return NewObject(std::move(name), parent);
}

void Scene::Register(Component& c)
{
	c.mHandle = mSlots.Add(&c);
	c.mSerial = mNextSerial++;
	mComponents.push_back(&c);
	mComponentSerials.push_back(c.mSerial);
	mComponentHooks.push_back(0);
	Refresh(c);
}

namespace {

/// Place of the entry with `serial` in a creation-order list, or -1.
std::ptrdiff_t PlaceOf(const std::vector<uint64_t>& serials, uint64_t serial)
{
	// Most often the newest (a component just registered or started).
	if (!serials.empty() && serials.back() == serial)
		return static_cast<std::ptrdiff_t>(serials.size() - 1);
	auto it = std::lower_bound(serials.begin(), serials.end(), serial);
	return it != serials.end() && *it == serial ? it - serials.begin() : -1;
}

/// The same, looked for first near `hint` (the place found last, which may be stale or past the
/// end). Lookups come in runs over one tree (a clone's components, a dying tree's objects and
/// components, forwards or backwards), whose serials lie close together: serials are distinct and
/// increasing, so an entry whose serial differs from the hint's by d lies within d places of it,
/// and a near one is found in the cache lines just read. On a large scene the binary search missed
/// the caches at nearly every step.
std::ptrdiff_t PlaceNear(const std::vector<uint64_t>& serials, uint64_t serial, size_t& hint)
{
	constexpr uint64_t kNear = 8;
	std::ptrdiff_t place = -1;
	if (hint < serials.size())
	{
		const uint64_t at = serials[hint];
		if (at == serial)
			return static_cast<std::ptrdiff_t>(hint);
		if (serial > at && serial - at <= kNear)
		{
			const size_t last = std::min(serials.size() - 1, hint + static_cast<size_t>(serial - at));
			for (size_t i = hint + 1; i <= last && serials[i] <= serial; ++i)
				if (serials[i] == serial)
				{
					place = static_cast<std::ptrdiff_t>(i);
					break;
				}
		}
		else if (serial < at && at - serial <= kNear)
		{
			const size_t first = hint - std::min(hint, static_cast<size_t>(at - serial));
			for (size_t i = hint; i-- > first && serials[i] >= serial;)
				if (serials[i] == serial)
				{
					place = static_cast<std::ptrdiff_t>(i);
					break;
				}
		}
		else
			place = PlaceOf(serials, serial);
	}
	else
		place = PlaceOf(serials, serial);
	if (place >= 0)
		hint = static_cast<size_t>(place);
	return place;
}

} // namespace

void Scene::Refresh(Component& c)
{
	const GameObject& o = *c.mObject;
	c.mActive = c.mEnabled && !c.mDestroyed && o.mActiveInHierarchy && !o.mDestroyed;
	// A component that has not started has no hooks in the passes, and its place has read 0 since
	// it was registered (Start sets mStarted, once, and refreshes then): nothing to look up. The pass
	// that makes a large field of objects refreshes each component as it registers and again as the
	// ones it rebuilds are destroyed; the search read the serials far back in the list.
	if (c.mStarted)
		RefreshHooks(c);
}

void Scene::RefreshHooks(Component& c)
{
	// Refreshes come in runs over neighbouring places (a batch of Starts, an object's components,
	// a dying tree): they are looked for near the last one found first.
	const std::ptrdiff_t place = PlaceNear(mComponentSerials, c.mSerial, mRefreshPlace);
	if (place >= 0 && mComponents[static_cast<size_t>(place)] == &c)
	{
		uint8_t& hooks = mComponentHooks[static_cast<size_t>(place)];
		const uint8_t now = c.mActive && c.mStarted ? static_cast<uint8_t>(c.Hooks() & ~c.mResting) : 0;
		if ((now & ~hooks) != 0)
			++mPassHookRises;
		hooks = now;
	}
}

void Scene::Wake(Component& c)
{
	if (!IsLive() || c.mDestroyed)
		return;
	if (!c.mAwoken)
	{
		c.mAwoken = true;
		c.Awake();
		if (!c.mStarted)
			mWorld->mPendingStart.push_back(&c);
	}
	if (!c.mEnabledCalled && c.IsActiveAndEnabled())
	{
		c.mEnabledCalled = true;
		c.OnEnable();
	}
}

void Scene::WakeObjects(const std::vector<GameObject*>& preorder)
{
	if (!IsLive())
		return;
	// Collect first: an Awake may create or destroy objects (and clone, using the next list).
	if (mWakeLists.size() <= mWakeDepth)
		mWakeLists.push_back(std::make_unique<std::vector<Waking>>());
	std::vector<Waking>& comps = *mWakeLists[mWakeDepth++];
	comps.clear();
	for (GameObject* o : preorder)
		if (o->mActiveInHierarchy)
			for (auto& c : o->mComponents)
				comps.push_back({c.get(), c->mHandle});
	// Held as a Ref would hold them (every component here has a slot of this scene): while no slot
	// was removed since they were collected, each slot still holds its component, so the slot is
	// read only once a hook has freed something.
	const uint64_t removals = mSlots.Removals();
	auto live = [this, removals](const Waking& w) -> Component* {
		return removals == mSlots.Removals() || mSlots.Get(w.handle) == w.component ? w.component : nullptr;
	};
	for (const Waking& w : comps)
		if (Component* c = live(w))
			if (!c->mAwoken && !c->mDestroyed && c->mObject->mActiveInHierarchy)
			{
				c->mAwoken = true;
				c->Awake();
				if (!c->mStarted)
					mWorld->mPendingStart.push_back(c);
			}
	for (const Waking& w : comps)
		if (Component* c = live(w))
			if (c->mAwoken && !c->mEnabledCalled && c->IsActiveAndEnabled())
			{
				c->mEnabledCalled = true;
				c->OnEnable();
			}
	--mWakeDepth;
}

namespace {

void CopyObjectHeader(const GameObject& from, GameObject& to)
{
	to.SetTag(from.GetTag());
	to.SetLayer(from.Layer());
	to.SetPersistent(false);
}

} // namespace

GameObject& Scene::Clone(const GameObject& original, const Vec3& position, const Quat& rotation, GameObject* parent)
{
	// Scratch lists kept from clone to clone; a clone made by a hook of this one (in OnCloned, Awake
	// or OnEnable) takes the next set.
	if (mCloneScratch.size() <= mCloneDepth)
		mCloneScratch.push_back(std::make_unique<CloneScratch>());
	CloneScratch& scratch = *mCloneScratch[mCloneDepth++];
	ObjectRemap& remap = scratch.remap;
	remap.Clear();
	std::vector<const GameObject*>& sources = scratch.sources;
	std::vector<GameObject*>& built = scratch.built;
	auto& stack = scratch.stack;
	sources.clear();
	built.clear();
	stack.assign(1, {&original, parent});
	// Build the tree, pre-order, without hooks.
	GameObject* root = nullptr;
	while (!stack.empty())
	{
		auto [from, into] = stack.back();
		stack.pop_back();
		GameObject& to = NewObject(from->Name(), into);
		CopyObjectHeader(*from, to);
		to.mActiveSelf = from->mActiveSelf;
		to.mActiveInHierarchy = to.mActiveSelf && (into == nullptr || into->mActiveInHierarchy);
		to.mComponents.reserve(from->mComponents.size());
		to.mTransform.ReserveChildren(from->transform().Children().size());
		if (root == nullptr)
		{
			root = &to;
			to.mTransform.SetLocalScale(from->transform().LocalScale());
			to.mTransform.SetPosition(position);
			to.mTransform.SetRotation(rotation);
		}
		else
		{
			const Transform& f = from->transform();
			to.mTransform.SetLocalPoseOfNew(f.LocalPosition(), f.LocalRotation(), f.LocalScale());
		}
		remap.Add(from, &to);
		sources.push_back(from);
		built.push_back(&to);
		const auto& children = from->transform().Children();
		for (auto it = children.rbegin(); it != children.rend(); ++it)
			stack.push_back({&(*it)->Owner(), &to});
	}
	root->UpdateActiveInHierarchy(parent == nullptr ? true : parent->mActiveInHierarchy);
	remap.Seal();
	// Components, fields remapped into the copy.
	for (size_t i = 0; i < built.size(); ++i)
		for (const auto& src : sources[i]->mComponents)
		{
			if (src->mDestroyed)
				continue;
			std::unique_ptr<Component> copy = ComponentRegistry::CreateLike(*src);
			Component& c = *copy;
			c.mObject = built[i];
			c.mScene = this;
			c.mEnabled = src->mEnabled;
			built[i]->mComponents.push_back(std::move(copy));
			built[i]->NoteComponentAdded();
			Register(c);
			CopyTuningFields(*src, c, &remap);
			c.OnCloned(*src);
		}
	// `built` is the new tree in pre-order, as the wake walks it.
	WakeObjects(built);
	--mCloneDepth;
	return *root;
}

GameObject& Scene::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, GameObject* parent)
{
	return Clone(tmpl.Root(), position, rotation, parent);
}

void Scene::MarkDestroyed(GameObject& object)
{
	if (object.mDestroyed)
		return;
	object.mDestroyed = true;
	for (const auto& c : object.mComponents)
		Refresh(*c);
	// By index, reading the lists again after each hook: a hook may add components or children to
	// this dying tree (they are destroyed with it, so they are marked too), which can move the
	// lists. A hook that frees the object at once ends the walk.
	const ObjectRef self(object);
	for (size_t i = 0; i < object.mComponents.size(); ++i)
	{
		Component* c = object.mComponents[i].get();
		if (c->mDestroyed)
			continue;
		if (c->mEnabledCalled && IsLive())
		{
			c->mEnabledCalled = false;
			c->OnDisable();
			if (self == nullptr)
				return;
		}
		// No Refresh: with its object destroyed the component was inactive without hooks since the
		// first loop, and stays so whatever the hooks since did (IsActiveAndEnabled() needs both
		// alive).
		c->mDestroyed = true;
		if (c->mAwoken && IsLive())
		{
			c->OnDestroy();
			if (self == nullptr)
				return;
		}
	}
	for (size_t i = 0; i < object.mTransform.Children().size(); ++i)
	{
		MarkDestroyed(object.mTransform.Children()[i]->Owner());
		if (self == nullptr)
			return;
	}
}

void Scene::Destroy(GameObject& object, float delay)
{
	if (object.mDestroyed)
		return;
	if (delay > 0.0f)
	{
		mDelayed.push_back({ObjectRef(&object), delay});
		return;
	}
	const ObjectRef ref(object);
	MarkDestroyed(object);
	mToFree.push_back(ref);
}

void Scene::Destroy(Component& component)
{
	if (component.mDestroyed)
		return;
	if (component.mEnabledCalled && IsLive())
	{
		component.mEnabledCalled = false;
		component.OnDisable();
	}
	component.mDestroyed = true;
	Refresh(component);
	const Ref<Component> ref(component);
	if (component.mAwoken && IsLive())
		component.OnDestroy();
	mComponentsToFree.push_back(ref);
}

namespace {

/// Removes the null places of `list`, and those whose serial `dropped` names, with the serials
/// (and, if given, the hook bits) beside them, keeping order. `dropped` is asked in increasing
/// serial order.
template <class T, class Dropped>
void CompactList(std::vector<T*>& list, std::vector<uint64_t>& serials, std::vector<uint8_t>* hooks, Dropped dropped)
{
	size_t kept = 0;
	for (size_t i = 0; i < list.size(); ++i)
		if (list[i] != nullptr && !dropped(serials[i]))
		{
			list[kept] = list[i];
			serials[kept] = serials[i];
			if (hooks != nullptr)
				(*hooks)[kept] = (*hooks)[i];
			++kept;
		}
	list.resize(kept);
	serials.resize(kept);
	if (hooks != nullptr)
		hooks->resize(kept);
}

template <class T>
void CompactList(std::vector<T*>& list, std::vector<uint64_t>& serials, std::vector<uint8_t>* hooks = nullptr)
{
	CompactList(list, serials, hooks, [](uint64_t) { return false; });
}

} // namespace

void Scene::FreeComponent(Component& c)
{
	mSlots.Remove(c.mHandle);
	if (mNoteFrees != NoteFrees::No)
		NoteFreed(c.mSerial);
	else
	{
		const std::ptrdiff_t place = PlaceNear(mComponentSerials, c.mSerial, mFreePlaces.component);
		if (place >= 0 && mComponents[static_cast<size_t>(place)] == &c)
		{
			mComponents[static_cast<size_t>(place)] = nullptr;
			mComponentHooks[static_cast<size_t>(place)] = 0;
		}
	}
	c.mActive = false;
	mCompact = true;
	// Only a component that woke and has not started can be waiting for its Start.
	if (IsLive() && c.mAwoken && !c.mStarted)
		mFreedComponents.push_back(&c);
}

void Scene::PurgePendingStarts()
{
	if (mFreedComponents.empty())
		return;
	// The Starts waiting, and the batch of them running now when a Start freed these (it reads
	// the entries after the one running).
	std::vector<Component*>* lists[] = {&mWorld->mPendingStart, &mWorld->mStartBatch};
	const auto empty = [](const std::vector<Component*>* list) { return std::all_of(list->begin(), list->end(), [](const Component* p) { return p == nullptr; }); };
	// Nothing waits for its Start (the frame's Starts have run): nothing to drop, and no need to
	// sort what was freed (a cell map frees a quarter of a million components in its first frame).
	if (std::all_of(std::begin(lists), std::end(lists), empty))
	{
		mFreedComponents.clear();
		return;
	}
	std::sort(mFreedComponents.begin(), mFreedComponents.end());
	for (std::vector<Component*>* list : lists)
		for (Component*& p : *list)
			if (p != nullptr && std::binary_search(mFreedComponents.begin(), mFreedComponents.end(), p))
				p = nullptr;
	mFreedComponents.clear();
}

void Scene::Compact()
{
	if (!mCompact)
		return;
	CompactList(mObjects, mObjectSerials);
	CompactList(mComponents, mComponentSerials, &mComponentHooks);
	for (TagList& list : mTagged)
		if (list.holes)
		{
			CompactList(list.objects, list.serials);
			list.holes = false;
		}
	mCompact = false;
}

void Scene::NoteFreesFromNow()
{
	// Every object and component listed has a serial from the lowest listed one up to the next
	// to be handed out. Serials are handed out one by one, so that run is usually short (a map's
	// cells, made together): then one bit a serial over it, no longer than the lists.
	uint64_t from = mNextSerial;
	if (!mObjectSerials.empty())
		from = std::min(from, mObjectSerials.front());
	if (!mComponentSerials.empty())
		from = std::min(from, mComponentSerials.front());
	const uint64_t span = mNextSerial - from;
	if (span / 64 <= mObjects.size() + mComponents.size())
	{
		mFreedFrom = from;
		mFreedBits.assign(static_cast<size_t>(span / 64) + 1, 0);
		mNoteFrees = NoteFrees::AsBits;
	}
	else
		mNoteFrees = NoteFrees::AsSerials;
}

void Scene::DropFreed()
{
	const NoteFrees noted = mNoteFrees;
	mNoteFrees = NoteFrees::No;
	const auto compactAll = [this](const auto& dropped) {
		CompactList(mObjects, mObjectSerials, nullptr, dropped());
		CompactList(mComponents, mComponentSerials, &mComponentHooks, dropped());
		for (TagList& list : mTagged)
			if (list.holes)
			{
				CompactList(list.objects, list.serials, nullptr, dropped());
				list.holes = false;
			}
	};
	if (noted == NoteFrees::AsBits)
	{
		const uint64_t from = mFreedFrom;
		const uint64_t span = static_cast<uint64_t>(mFreedBits.size()) * 64;
		const uint64_t* bits = mFreedBits.data();
		compactAll([from, span, bits] {
			return [from, span, bits](uint64_t s) {
				const uint64_t d = s - from;
				return d < span && ((bits[d >> 6] >> (d & 63)) & 1) != 0;
			};
		});
	}
	else if (noted == NoteFrees::AsSerials)
	{
		// Spread over a long history: sorted, and walked alongside each list's increasing serials.
		std::sort(mFreedSerials.begin(), mFreedSerials.end());
		const std::vector<uint64_t>& freed = mFreedSerials;
		compactAll([&freed] {
			return [&freed, at = size_t(0)](uint64_t s) mutable {
				while (at < freed.size() && freed[at] < s)
					++at;
				return at < freed.size() && freed[at] == s;
			};
		});
		mFreedSerials.clear();
	}
	else
		return;
	mCompact = false;
}

void Scene::Reserve(size_t objects, size_t components, const std::vector<size_t>& tagged)
{
	mObjects.reserve(mObjects.size() + objects);
	mObjectSerials.reserve(mObjectSerials.size() + objects);
	mComponents.reserve(mComponents.size() + components);
	mComponentSerials.reserve(mComponentSerials.size() + components);
	mComponentHooks.reserve(mComponentHooks.size() + components);
	mSlots.Reserve(mSlots.LiveCount() + objects + components);
	mToFree.reserve(mToFree.size() + objects);
	mFreeBatch.reserve(mFreeBatch.size() + objects);
	mSortScratch.reserve(mFreeBatch.capacity());
	mDelayed.reserve(mDelayed.size() + objects);
	mComponentsToFree.reserve(mComponentsToFree.size() + components);
	mComponentBatch.reserve(mComponentBatch.size() + components);
	mFreedComponents.reserve(mFreedComponents.size() + components);
	mFreedSerials.reserve(mFreedSerials.size() + objects + components);
	if (mTagged.size() < tagged.size())
		mTagged.resize(tagged.size());
	for (size_t id = 0; id < tagged.size(); ++id)
		if (tagged[id] > 0)
		{
			TagList& list = mTagged[id];
			list.objects.reserve(list.objects.size() + tagged[id]);
			list.serials.reserve(list.serials.size() + tagged[id]);
		}
}

void Scene::Retag(GameObject& object, Tag from, Tag to)
{
	if (!from.IsEmpty() && from.Id() < mTagged.size())
	{
		TagList& list = mTagged[from.Id()];
		const std::ptrdiff_t place = PlaceNear(list.serials, object.mSerial, list.hint);
		if (place >= 0 && list.objects[static_cast<size_t>(place)] == &object)
		{
			list.objects[static_cast<size_t>(place)] = nullptr;
			list.holes = true;
			mCompact = true;
		}
	}
	if (to.IsEmpty())
		return;
	if (mTagged.size() <= to.Id())
		mTagged.resize(to.Id() + 1u);
	TagList& list = mTagged[to.Id()];
	// Usually the newest object (a tag set as the object is made): it goes at the end, no search.
	if (list.serials.empty() || list.serials.back() < object.mSerial)
	{
		list.serials.push_back(object.mSerial);
		list.objects.push_back(&object);
		return;
	}
	auto at = std::lower_bound(list.serials.begin(), list.serials.end(), object.mSerial);
	const auto index = at - list.serials.begin();
	if (at != list.serials.end() && *at == object.mSerial)
	{
		// Back to a tag it left before the list was compacted: its old place is still free.
		list.objects[static_cast<size_t>(index)] = &object;
		return;
	}
	list.serials.insert(at, object.mSerial);
	list.objects.insert(list.objects.begin() + index, &object);
}

void Scene::Free(GameObject& object)
{
	// Children first (the last one first, so each Detach finds its parent still there and leaves
	// from the end of the child list).
	while (!object.mTransform.Children().empty())
		Free(object.mTransform.Children().back()->Owner());
	object.mTransform.SetParent(nullptr, false);
	for (auto& c : object.mComponents)
		FreeComponent(*c);
	object.mComponents.clear();
	object.mTriggerHearers = 0;
	mSlots.Remove(object.mHandle);
	if (mNoteFrees != NoteFrees::No)
	{
		NoteFreed(object.mSerial);
		if (!object.mTag.IsEmpty() && object.mTag.Id() < mTagged.size())
			mTagged[object.mTag.Id()].holes = true;
	}
	else
	{
		Retag(object, object.mTag, Tag());
		const std::ptrdiff_t place = PlaceNear(mObjectSerials, object.mSerial, mFreePlaces.object);
		if (place >= 0 && mObjects[static_cast<size_t>(place)] == &object)
			mObjects[static_cast<size_t>(place)] = nullptr;
	}
	mCompact = true;
	delete &object;
}

void Scene::DestroyImmediate(GameObject& object)
{
	FreeNow({ObjectRef(object)});
}

void Scene::DestroyAllExceptPersistent()
{
	std::vector<ObjectRef> roots;
	for (GameObject* o : mObjects)
		if (o != nullptr && o->Parent() == nullptr && !o->mPersistent)
			roots.emplace_back(o);
	FreeNow(roots);
}

void Scene::FreeNow(const std::vector<ObjectRef>& trees)
{
	// Objects and components queued for the end of the frame may sit inside these trees: the queues
	// hold them by reference, so the ones freed here read empty there. What the destroy hooks
	// destroy stays queued for the end of this frame.
	for (const ObjectRef& r : trees)
		if (GameObject* o = r.Get())
		{
			MarkDestroyed(*o);
			if (GameObject* still = r.Get())
				Free(*still);
		}
	// One pass over the lists for the whole batch: compacting after each tree would make clearing a
	// scene of many roots quadratic. Inside a pass over the components the holes stay until the pass
	// ends: closing them now would shift the components after them past that pass.
	PurgePendingStarts();
	if (mPassDepth == 0)
		Compact();
}

void Scene::EndPass()
{
	if (--mPassDepth == 0)
		Compact();
}

GameObject* Scene::FindWithTag(const Tag& tag) const
{
	if (tag.IsEmpty() || tag.Id() >= mTagged.size())
		return tag.IsEmpty() ? FindUntagged() : nullptr;
	for (GameObject* o : mTagged[tag.Id()].objects)
		if (o != nullptr && o->mActiveInHierarchy)
			return o;
	return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const Tag& tag) const
{
	std::vector<GameObject*> out;
	FindAllWithTag(tag, out);
	return out;
}

void Scene::FindAllWithTag(const Tag& tag, std::vector<GameObject*>& out) const
{
	out.clear();
	ForEachWithTag(tag, [&out](GameObject& o) { out.push_back(&o); });
}

GameObject* Scene::FindUntagged() const
{
	for (GameObject* o : mObjects)
		if (o != nullptr && o->mTag.IsEmpty() && o->mActiveInHierarchy)
			return o;
	return nullptr;
}

GameObject* Scene::FindRoot(std::string_view name) const
{
	for (GameObject* o : mObjects)
		if (o != nullptr && o->Parent() == nullptr && o->mName == name && !o->mDestroyed)
			return o;
	return nullptr;
}

void Scene::SetActiveInternal(GameObject& object)
{
	GameObject* parent = object.Parent();
	// Snapshot which components were live, flip the flags, then call the hooks.
	std::vector<GameObject*> tree;
	std::vector<GameObject*> stack{&object};
	while (!stack.empty())
	{
		GameObject* o = stack.back();
		stack.pop_back();
		tree.push_back(o);
		for (Transform* t : o->mTransform.Children())
			stack.push_back(&t->Owner());
	}
	object.UpdateActiveInHierarchy(parent == nullptr ? true : parent->mActiveInHierarchy);
	if (!IsLive())
		return;
	std::vector<Ref<Component>> comps;
	for (GameObject* o : tree)
		for (auto& c : o->mComponents)
			comps.emplace_back(c.get());
	for (auto& r : comps)
	{
		Component* c = r.Get();
		if (c == nullptr || c->mDestroyed)
			continue;
		if (c->mObject->mActiveInHierarchy)
			Wake(*c);
		else if (c->mEnabledCalled)
		{
			c->mEnabledCalled = false;
			c->OnDisable();
		}
	}
}

namespace {

/// Orders `refs` by slot index, stably (entries of one slot, of which at most one still reads its
/// object, keep their order): a radix sort, 11 bits a pass, reading only the handles.
void SortBySlot(std::vector<ObjectRef>& refs, std::vector<ObjectRef>& scratch)
{
	constexpr int kBits = 11;
	constexpr size_t kBuckets = size_t(1) << kBits;
	uint32_t highest = 0;
	for (const ObjectRef& r : refs)
		highest = std::max(highest, r.Handle().index);
	scratch.resize(refs.size());
	std::vector<ObjectRef>* from = &refs;
	std::vector<ObjectRef>* to = &scratch;
	for (int shift = 0; shift == 0 || (shift < 32 && (highest >> shift) != 0); shift += kBits)
	{
		size_t starts[kBuckets + 1] = {};
		for (const ObjectRef& r : *from)
			++starts[((r.Handle().index >> shift) & (kBuckets - 1)) + 1];
		for (size_t b = 1; b <= kBuckets; ++b)
			starts[b] += starts[b - 1];
		for (const ObjectRef& r : *from)
			(*to)[starts[(r.Handle().index >> shift) & (kBuckets - 1)]++] = r;
		std::swap(from, to);
	}
	if (from != &refs)
		refs.swap(scratch);
}

/// Asks for the memory a tree's free will read, one level of it per call: `stage` 0 the root
/// object, 1 its lists, 2 its components and its children's objects, 3 their lists, 4 their
/// components. Each stage reads only what the one before asked for, so a caller that runs the
/// stages a few trees apart has each tree's memory arrive in the order the free walks it.
void AskAheadForFree(const GameObject& o, int stage)
{
	// As many bytes of each component as a map cube's largest one spans (416: its destructor reads
	// its last lines); for a smaller one the lines after it are its neighbours in the pool's chunk.
	constexpr size_t kComponentBytes = 448;
	const auto& comps = o.Components();
	const auto& children = o.transform().Children();
	switch (stage)
	{
	case 0:
		PrefetchSpan<sizeof(GameObject)>(&o);
		return;
	case 1:
		Prefetch(comps.data());
		Prefetch(children.data());
		return;
	case 2:
		for (const auto& c : comps)
			PrefetchSpan<kComponentBytes>(c.get());
		for (const Transform* t : children)
			PrefetchSpan<sizeof(GameObject)>(&t->Owner());
		return;
	default:
		for (const Transform* t : children)
			AskAheadForFree(t->Owner(), stage - 2);
		return;
	}
}

} // namespace

void Scene::EndFrame(float scaledDelta)
{
	if (!mDelayed.empty())
	{
		std::vector<Delayed> due;
		for (auto& d : mDelayed)
			d.remaining -= scaledDelta;
		auto split = std::stable_partition(mDelayed.begin(), mDelayed.end(), [](const Delayed& d) { return d.remaining > 0.0f; });
		due.assign(split, mDelayed.end());
		mDelayed.erase(split, mDelayed.end());
		for (auto& d : due)
			if (GameObject* o = d.object.Get())
				Destroy(*o);
	}
	// Freeing runs no hooks, but keep going until both queues are quiet. The batches trade storage
	// with the queues, so a frame that frees something allocates nothing once they have been as large.
	while (!mToFree.empty() || !mComponentsToFree.empty())
	{
		mComponentBatch.clear();
		mComponentBatch.swap(mComponentsToFree);
		for (const Ref<Component>& r : mComponentBatch)
		{
			Component* c = r.Get();
			if (c == nullptr)
				continue; // its object was freed at once
			GameObject& o = *c->mObject;
			if (o.mDestroyed)
				continue; // freed with its object
			FreeComponent(*c);
			auto& list = o.mComponents;
			list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
			o.CountTriggerHearers();
		}
		mFreeBatch.clear();
		mFreeBatch.swap(mToFree);
		// A large batch is freed in the order its objects took their slots, which in a scene that
		// grew with them is the order they were made and lie in memory, rather than the order
		// they were destroyed in (a map's clusters, scattered over its field): the frees then walk
		// memory forwards and find their places in the lists next to the last ones. The order
		// trees are freed in runs no hook and changes nothing but which slots and blocks are
		// handed out first later.
		constexpr size_t kSortedFreesFrom = 256;
		if (mFreeBatch.size() >= kSortedFreesFrom)
			SortBySlot(mFreeBatch, mSortScratch);
		// A large batch also leaves the lists in one pass at its end instead of each free looking
		// for its places: nothing reads the lists while a batch is freed (no hooks run).
		if (mFreeBatch.size() >= kSortedFreesFrom && mPassDepth == 0)
			NoteFreesFromNow();
		// A large batch's trees were made long before and are read once: their memory is asked
		// for ahead, a level of each tree a few trees before the free reaches it.
		constexpr size_t kTreesApart = 3;
		constexpr int kStages = 5;
		const size_t count = mFreeBatch.size();
		const bool askAhead = count >= kSortedFreesFrom;
		for (size_t i = 0; i < count; ++i)
		{
			if (askAhead)
				for (int stage = 0; stage < kStages; ++stage)
				{
					const size_t ahead = i + kTreesApart * static_cast<size_t>(kStages - stage);
					if (ahead < count)
						if (const GameObject* next = mFreeBatch[ahead].Get())
							AskAheadForFree(*next, stage);
				}
			const ObjectRef& r = mFreeBatch[i];
			if (GameObject* o = r.Get())
			{
				// Only free whole trees from their top destroyed ancestor.
				GameObject* top = o;
				while (top->Parent() != nullptr && top->Parent()->mDestroyed)
					top = top->Parent();
				if (top == o)
					Free(*o);
			}
		}
		DropFreed();
	}
	PurgePendingStarts();
	Compact();
}

} // namespace lineup
