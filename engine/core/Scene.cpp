#include "engine/core/Scene.h"

#include "engine/content/Fields.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace lineup {

/// Source object -> copy, for the references of a clone.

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
	mObjects.push_back(o);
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

void Scene::WakeTree(GameObject& root)
{
	if (!IsLive())
		return;
	// Collect first: an Awake may create or destroy objects.
	std::vector<Component*> order;
	std::vector<GameObject*> stack{&root};
	std::vector<GameObject*> preorder;
	while (!stack.empty())
	{
		GameObject* o = stack.back();
		stack.pop_back();
		preorder.push_back(o);
		const auto& children = o->mTransform.Children();
		for (auto it = children.rbegin(); it != children.rend(); ++it)
			stack.push_back(&(*it)->Owner());
	}
	std::vector<ObjectRef> objects;
	for (GameObject* o : preorder)
		objects.emplace_back(o);
	std::vector<Ref<Component>> comps;
	for (GameObject* o : preorder)
		if (o->mActiveInHierarchy)
			for (auto& c : o->mComponents)
				comps.emplace_back(c.get());
	for (auto& r : comps)
		if (Component* c = r.Get())
			if (!c->mAwoken && !c->mDestroyed && c->mObject->mActiveInHierarchy)
			{
				c->mAwoken = true;
				c->Awake();
				if (!c->mStarted)
					mWorld->mPendingStart.push_back(c);
			}
	for (auto& r : comps)
		if (Component* c = r.Get())
			if (c->mAwoken && !c->mEnabledCalled && c->IsActiveAndEnabled())
			{
				c->mEnabledCalled = true;
				c->OnEnable();
			}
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
	ObjectRemap remap;
	// Build the tree, pre-order, without hooks.
	struct Pending
	{
		const GameObject* from;
		GameObject* to;
	};
	std::vector<Pending> built;
	std::vector<std::pair<const GameObject*, GameObject*>> stack{{&original, parent}};
	GameObject* root = nullptr;
	while (!stack.empty())
	{
		auto [from, into] = stack.back();
		stack.pop_back();
		GameObject& to = NewObject(from->Name(), into);
		CopyObjectHeader(*from, to);
		to.mActiveSelf = from->mActiveSelf;
		to.mActiveInHierarchy = to.mActiveSelf && (into == nullptr || into->mActiveInHierarchy);
		if (root == nullptr)
		{
			root = &to;
			to.mTransform.SetLocalScale(from->transform().LocalScale());
			to.mTransform.SetPosition(position);
			to.mTransform.SetRotation(rotation);
		}
		else
		{
			to.mTransform.SetLocalPosition(from->transform().LocalPosition());
			to.mTransform.SetLocalRotation(from->transform().LocalRotation());
			to.mTransform.SetLocalScale(from->transform().LocalScale());
		}
		remap.map[from] = &to;
		built.push_back({from, &to});
		const auto& children = from->transform().Children();
		for (auto it = children.rbegin(); it != children.rend(); ++it)
			stack.push_back({&(*it)->Owner(), &to});
	}
	root->UpdateActiveInHierarchy(parent == nullptr ? true : parent->mActiveInHierarchy);
	// Components, fields remapped into the copy.
	for (const Pending& p : built)
		for (const auto& src : p.from->mComponents)
		{
			if (src->mDestroyed)
				continue;
			std::unique_ptr<Component> copy = ComponentRegistry::CreateLike(*src);
			Component& c = *copy;
			c.mObject = p.to;
			c.mEnabled = src->mEnabled;
			p.to->mComponents.push_back(std::move(copy));
			Register(c);
			CopyTuningFields(*src, c, &remap);
			c.OnCloned(*src);
		}
	WakeTree(*root);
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
	for (auto& c : object.mComponents)
	{
		if (c->mDestroyed)
			continue;
		if (c->mEnabledCalled && IsLive())
		{
			c->mEnabledCalled = false;
			c->OnDisable();
		}
		c->mDestroyed = true;
		if (c->mAwoken && IsLive())
			c->OnDestroy();
	}
	for (Transform* t : object.mTransform.Children())
		MarkDestroyed(t->Owner());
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
	MarkDestroyed(object);
	mToFree.push_back(&object);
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
	if (component.mAwoken && IsLive())
		component.OnDestroy();
	mComponentsToFree.push_back(&component);
}

void Scene::FreeComponent(Component& c)
{
	mSlots.Remove(c.mHandle);
	auto it = std::find(mComponents.begin(), mComponents.end(), &c);
	if (it != mComponents.end())
		*it = nullptr;
	mCompact = true;
	if (IsLive())
	{
		auto& pending = mWorld->mPendingStart;
		std::replace(pending.begin(), pending.end(), &c, static_cast<Component*>(nullptr));
	}
}

void Scene::Free(GameObject& object)
{
	// Children first, so each Detach finds its parent still there.
	while (!object.mTransform.Children().empty())
		Free(object.mTransform.Children().back()->Owner());
	object.mTransform.SetParent(nullptr, false);
	for (auto& c : object.mComponents)
		FreeComponent(*c);
	object.mComponents.clear();
	mSlots.Remove(object.mHandle);
	auto it = std::find(mObjects.begin(), mObjects.end(), &object);
	if (it != mObjects.end())
		*it = nullptr;
	mCompact = true;
	delete &object;
}

void Scene::DestroyImmediate(GameObject& object)
{
	MarkDestroyed(object);
	std::erase(mToFree, &object);
	Free(object);
	std::erase(mObjects, nullptr);
	std::erase(mComponents, nullptr);
	mCompact = false;
}

void Scene::DestroyAllExceptPersistent()
{
	std::vector<ObjectRef> roots;
	for (GameObject* o : mObjects)
		if (o != nullptr && o->Parent() == nullptr && !o->mPersistent)
			roots.emplace_back(o);
	for (auto& r : roots)
		if (GameObject* o = r.Get())
			DestroyImmediate(*o);
}

GameObject* Scene::FindWithTag(const Tag& tag) const
{
	for (GameObject* o : mObjects)
		if (o != nullptr && o->mTag == tag && o->mActiveInHierarchy)
			return o;
	return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const Tag& tag) const
{
	std::vector<GameObject*> out;
	for (GameObject* o : mObjects)
		if (o != nullptr && o->mTag == tag && o->mActiveInHierarchy)
			out.push_back(o);
	return out;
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
	// Destroy hooks may destroy more; loop until quiet.
	while (!mToFree.empty() || !mComponentsToFree.empty())
	{
		std::vector<Component*> comps;
		comps.swap(mComponentsToFree);
		for (Component* c : comps)
		{
			GameObject& o = *c->mObject;
			if (o.mDestroyed)
				continue; // freed with its object
			FreeComponent(*c);
			auto& list = o.mComponents;
			list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
		}
		std::vector<ObjectRef> objs;
		for (GameObject* o : mToFree)
			objs.emplace_back(o);
		mToFree.clear();
		for (auto& r : objs)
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
	if (mCompact)
	{
		std::erase(mObjects, nullptr);
		std::erase(mComponents, nullptr);
		mCompact = false;
	}
}

} // namespace lineup
