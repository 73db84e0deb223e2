#include "engine/core/World.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Prefetch.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iostream>

namespace lineup {

World::World(const ProjectSettings& project, uint32_t seed) : mProject(project), mTime(*this), mRandom(seed)
{
	mTime.mFixedDeltaTime = project.fixedStep;
	mScene = std::make_unique<Scene>(this);
	mPhysics = std::make_unique<PhysicsWorld>(*this, mProject);
	mNav = std::make_unique<NavWorld>(*this);
}

World::~World()
{
	// Objects go before the systems their components unregister from.
	mScene.reset();
	mNav.reset();
	mPhysics.reset();
	// What the world freed into the block pool goes back to the C heap with it.
	blockpool::Trim();
}

void World::SetTrace(Trace* trace)
{
	mTrace = trace;
	if (trace == nullptr)
	{
		mPrefs.onSet = nullptr;
		mAnalytics.onReport = nullptr;
		return;
	}
	mPrefs.onSet = [this](const std::string& key, int value) { Emit("pref", {{"key", key}, {"value", value}}); };
	mAnalytics.onReport = [this](const AnalyticsReport& r) {
		nlohmann::json f{{"name", r.name}, {"level", r.level}};
		if (r.name == "game_finished")
		{
			f["won"] = r.won;
			f["score"] = r.score;
		}
		Emit("report", f);
	};
}

void World::Emit(const char* ev, nlohmann::json fields)
{
	if (mTrace == nullptr)
		return;
	nlohmann::json e = nlohmann::json::object();
	e["frame"] = mTime.mFrameCount;
	e["ev"] = ev;
	for (auto it = fields.begin(); it != fields.end(); ++it)
		e[it.key()] = it.value();
	mTrace->Emit(e);
}

void World::Log(const std::string& text)
{
	if (mLogToStderr)
		std::cerr << text << '\n';
	Emit("log", {{"text", text}});
}

void Time::SetTimeScale(float scale)
{
	if (!(scale >= 0.0f))
		scale = 0.0f;
	if (scale == mTimeScale)
		return;
	mTimeScale = scale;
	mWorld.Emit("timescale", {{"value", scale}});
}

void World::RunPendingStarts()
{
	// Starts may create objects whose Awake queues more Starts: run until none are left.
	while (!mPendingStart.empty())
	{
		// The two lists trade storage, so a frame that keeps inactive components waiting allocates
		// nothing.
		std::vector<Component*>& batch = mStartBatch;
		batch.clear();
		batch.swap(mPendingStart);
		// By index: a Start that frees components further on has their entries read null (the
		// scene's purge of the Starts sweeps this batch too).
		// A map's first frame starts a quarter of a million components made long before, each
		// read once: their headers (flags, serial, type) are asked for ahead.
		const bool askAhead = batch.size() >= kAskAheadFrom;
		for (size_t i = 0; i < batch.size(); ++i)
		{
			if (askAhead && i + kPrefetchAhead < batch.size())
				if (const Component* next = batch[i + kPrefetchAhead])
					PrefetchSpan<sizeof(Component)>(next);
			Component* c = batch[i];
			if (c == nullptr || c->mStarted || c->mDestroyed)
				continue;
			if (!c->IsActiveAndEnabled())
			{
				// Started when it first runs while active.
				mPendingStart.push_back(c);
				continue;
			}
			// Active and enabled as checked above, which Start's beginning leaves so: only the
			// hooks its pass calls change.
			c->mStarted = true;
			// Its place's hooks read none while it had not started, and a component without a pass
			// hook to run (a renderer, a collider: half a map's cubes' components) leaves them so:
			// its place is not looked for.
			if ((c->Hooks() & ~c->mResting) != 0)
				mScene->RefreshHooks(*c);
			c->Start();
		}
		// Keep inactive ones for later without spinning.
		if (std::all_of(mPendingStart.begin(), mPendingStart.end(), [](Component* c) { return c == nullptr || !c->IsActiveAndEnabled(); }))
			break;
	}
	// Done with: only a batch running is swept by the purge.
	mStartBatch.clear();
}

namespace {

/// The first place from `at` below `end` whose pass hooks hold `bit`, or `end`. Eight places are
/// tested at once: a large level's list holds tens of thousands of components, most of them
/// (renderers, colliders, widgets) without the hook, and a pass tested them one by one, three
/// times over (the call and the two asks ahead).
inline size_t NextWithHook(const uint8_t* hooks, size_t at, size_t end, uint8_t bit)
{
	constexpr uint64_t kEachByte = 0x0101010101010101ull;
	const uint64_t mask = kEachByte * bit;
	for (; at + 8 <= end; at += 8)
	{
		uint64_t word;
		std::memcpy(&word, hooks + at, sizeof word);
		word &= mask;
		if (word != 0)
		{
			if constexpr (std::endian::native == std::endian::little)
				return at + static_cast<size_t>(std::countr_zero(word)) / 8;
			else
				return at + static_cast<size_t>(std::countl_zero(word)) / 8;
		}
	}
	while (at < end && (hooks[at] & bit) == 0)
		++at;
	return at;
}

// Calls `hook` on every active, started component that existed when the pass began and whose type
// overrides it (`bit`), in creation order. The others are passed over by the scene's pass hooks
// alone, without reading them: a level holds many components (renderers, colliders, widgets) that
// have nothing to do in a step, and reading each one's and its object's flags was a cache miss apiece.
// A hook may change any place's hooks, free components (their places read null and no hooks) or add
// some (the lists may move): each place is tested when the pass reaches it, after the hook before.
template <class F>
void ForEachActive(Scene& scene, uint8_t bit, F&& hook)
{
	const auto& list = scene.ComponentsInOrder();
	const auto& hooks = scene.ComponentPassHooksInOrder();
	const size_t count = list.size();
	struct PassGuard
	{
		Scene& s;
		explicit PassGuard(Scene& scene) : s(scene) { s.BeginPass(); }
		~PassGuard() { s.EndPass(); }
	} guard(scene);
#ifndef NDEBUG
	// The kept hooks agree with the flags they stand for, both ways.
	for (size_t i = 0; i < count; ++i)
		if (const Component* c = list[i])
		{
			const bool active = c->IsEnabled() && !c->IsDestroyed() && c->gameObject().ActiveInHierarchy() && !c->gameObject().IsDestroyed();
			assert(c->IsActiveAndEnabled() == active);
			assert(((hooks[i] & bit) != 0) == (active && c->IsStarted() && (c->Hooks() & ~c->RestingHooks() & bit) != 0));
		}
#endif
	// The places the pass calls next are found by one scan and kept in order: each is the first place
	// after the one before it that held the hook when it was found. They stand while no place gained a
	// hook since (Scene::PassHookRises): a hook taken away is seen at the place itself, which is tested
	// again when the pass gets there. After a rise they are dropped and the scan starts again after
	// the place last called.
	// The components the pass calls next are asked for ahead: on a large level nearly every one
	// (and its object's transform, which most hooks read) misses the caches, and asked for a few
	// calls ahead the misses overlap with the hooks running. Prefetching changes nothing but timing.
	constexpr size_t kComponentsAhead = 6, kObjectsAhead = 3;
	constexpr size_t kRingMask = 7; // a ring of 8 places, more than kComponentsAhead
	size_t ring[kRingMask + 1];
	size_t head = 0, tail = 0; // kept places are ring[head..tail), counted without wrapping
	// During a pass the lists only grow (compaction waits for its end), so the places it visits stay
	// those below `count`.
	size_t scanAt = 0; // the first place not scanned yet
	uint64_t rises = scene.PassHookRises();
	const auto scanOne = [&] {
		const size_t at = NextWithHook(hooks.data(), scanAt, count, bit);
		scanAt = at + 1;
		if (at >= count)
			return false;
		ring[tail++ & kRingMask] = at;
		Prefetch(list[at]);
		return true;
	};
	const auto askObject = [&](size_t place) {
		if (const Component* c = list[place])
			Prefetch(&c->gameObject().transform());
	};
	const auto start = [&] {
		while (tail - head < kComponentsAhead && scanOne())
		{
		}
		for (size_t k = head; k < tail && k < head + kObjectsAhead; ++k)
			askObject(ring[k & kRingMask]);
	};
	start();
	while (head != tail)
	{
		const size_t i = ring[head++ & kRingMask];
		if (scanAt < count)
			scanOne();
		if (head + kObjectsAhead - 1 < tail)
			askObject(ring[(head + kObjectsAhead - 1) & kRingMask]);
		assert(list.size() >= count && hooks.size() >= count);
		// Taken away since it was found (switched off, rested or freed by a hook before).
		if ((hooks[i] & bit) != 0)
		{
			scene.CallingPlace(i);
			hook(*list[i]);
		}
		if (scene.PassHookRises() != rises)
		{
			// A place after this one may have gained the hook: the kept places are dropped and the
			// scan starts again from the next place (the kept ones are asked for again, which changes
			// nothing but timing).
			rises = scene.PassHookRises();
			scanAt = i + 1;
			head = tail = 0;
			start();
		}
	}
}

} // namespace

uint32_t World::UpdatePassesAt(const Component& c) const
{
	return static_cast<uint32_t>(mUpdatePasses + (mInUpdatePass && mUpdateAt >= c.mSerial ? 1 : 0));
}

void World::RestClock(FrameClock& clock, Component& owner, void (*catchUp)(Component&))
{
	clock.counted = UpdatePassesAt(owner);
	if (clock.Resting())
		return;
	clock.place = static_cast<uint32_t>(mRestingClocks.size());
	mRestingClocks.push_back({&clock, &owner, catchUp});
}

void World::WakeClock(FrameClock& clock)
{
	if (!clock.Resting())
		return;
	const uint32_t place = clock.place;
	mRestingClocks[place] = mRestingClocks.back();
	mRestingClocks[place].clock->place = place;
	mRestingClocks.pop_back();
	clock.place = FrameClock::kAwake;
}

void World::CatchUpClocks()
{
	for (const RestingClock& r : mRestingClocks)
		r.catchUp(*r.owner);
}

void World::FixedStep()
{
	mTime.mInFixedStep = true;
	RunPendingStarts();
	ForEachActive(*mScene, kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
	mPhysics->Step(mTime.mFixedDeltaTime);
	DeliverContacts();
	mTime.mInFixedStep = false;
	++mStepCount;
}

void World::DeliverContacts()
{
	// A hook may free either collider or either target at once (DestroyImmediate): all four are held
	// by handle from the first hook on, and looked up again after a hook whenever the scene has
	// removed a slot since; the delivery stops when one is gone. Until then the pointers stand.
	const SlotTable& slots = mScene->Slots();
	// Whether any component of the object may hear contacts: one without cannot be called.
	auto mayHear = [](const GameObject* object) { return object != nullptr && object->MayHearTriggers(); };
	// Whether a side may have anybody to call. The body's object is the own one or an ancestor: when
	// none of them hears, the side has nobody to call wherever the body is (the ground and its
	// level: no search for it). Asked in the loop, before the delivery's call.
	enum class Hears
	{
		No,
		Own,
		Above, ///< not the collider's object, but an ancestor
	};
	auto sideHears = [&mayHear](const Collider& c) {
		const GameObject& own = c.gameObject();
		if (mayHear(&own))
			return Hears::Own;
		for (const Transform* t = own.transform().Parent(); t != nullptr; t = t->Parent())
			if (mayHear(&t->Owner()))
				return Hears::Above;
		return Hears::No;
	};
	auto deliver = [&slots, &mayHear](Collider& selfCollider, Collider& otherCollider, bool began, bool ownHears) {
		GameObject* own = &selfCollider.gameObject();
		GameObject* bodyObject = selfCollider.AttachedBodyObject();
		// The collider's object, then its body's object when that is another one.
		GameObject* targets[2] = {own, bodyObject == own ? nullptr : bodyObject};
		// A body whose scripts listen on another object has nobody to call here either.
		if (!ownHears && !mayHear(targets[1]))
			return;
		Collider* s = &selfCollider;
		Collider* o = &otherCollider;
		// Every object and component of the world holds a slot in its scene's table (Ref's table).
		SlotHandle self;
		SlotHandle other;
		SlotHandle targetHandles[2];
		bool held = false;
		uint64_t removals = 0;
		auto again = [&slots](SlotHandle h) { return static_cast<GameObject*>(slots.Get(h)); };
		auto againCollider = [&slots](SlotHandle h) { return static_cast<Collider*>(static_cast<Component*>(slots.Get(h))); };
		for (int k = 0; k < 2; ++k)
		{
			GameObject* target = targets[k];
			// Renderers, colliders and most scripts have no contact hooks: passed over unread.
			for (size_t i = 0; target != nullptr && s != nullptr && o != nullptr;)
			{
				i = target->NextTriggerHearer(i);
				if (i >= target->Components().size())
					break;
				Component* c = target->Components()[i++].get();
				if ((c->Hooks() & kHookTriggers) == 0)
					continue;
				if (!c->IsActiveAndEnabled() || !s->IsActiveAndEnabled() || !o->IsActiveAndEnabled())
					continue;
				if (!held)
				{
					self = s->Handle();
					other = o->Handle();
					targetHandles[0] = targets[0]->Handle();
					if (targets[1] != nullptr)
						targetHandles[1] = targets[1]->Handle();
					removals = slots.Removals();
					held = true;
				}
				if (began)
					c->OnTriggerEnter(*o);
				else
					c->OnTriggerStay(*o);
				// Only a hook can free anything here, and only a removed slot says it may have.
				if (slots.Removals() != removals)
				{
					removals = slots.Removals();
					targets[1] = targets[1] == nullptr ? nullptr : again(targetHandles[1]);
					target = targets[k] == nullptr ? nullptr : again(targetHandles[k]);
					s = againCollider(self);
					o = againCollider(other);
				}
			}
		}
	};
	const std::vector<TriggerContact>& contacts = mPhysics->Contacts();
	const bool askAhead = contacts.size() >= kAskAheadFrom;
	for (size_t i = 0; i < contacts.size(); ++i)
	{
		// What a delivery reads, asked for ahead in stages, each read through the one asked for a
		// stage before: the colliders, their objects, the objects' component lists, the first two
		// hearers (a figure has two). A hook may remove colliders ahead: their entries then read
		// null. No loop holds only prefetches: GCC drops such a loop, prefetches and all.
		auto ahead = [&](size_t distance, auto&& ask) {
			if (askAhead && i + distance < contacts.size())
			{
				const TriggerContact& next = contacts[i + distance];
				if (next.a != nullptr)
					ask(*next.a);
				if (next.b != nullptr)
					ask(*next.b);
			}
		};
		ahead(3 * kPrefetchAhead, [](const Collider& c) { Prefetch(&c); });
		ahead(2 * kPrefetchAhead, [](const Collider& c) { PrefetchSpan<sizeof(GameObject)>(&c.gameObject()); });
		ahead(kPrefetchAhead, [](const Collider& c) { Prefetch(c.gameObject().Components().data()); });
		ahead(kPrefetchAhead / 2, [](const Collider& c) {
			const GameObject& object = c.gameObject();
			const auto& components = object.Components();
			const size_t first = object.NextTriggerHearer(0);
			if (first >= components.size())
				return;
			Prefetch(components[first].get());
			const size_t second = object.NextTriggerHearer(first + 1);
			if (second < components.size())
				Prefetch(components[second].get());
		});
		const TriggerContact& t = contacts[i];
		// A collider removed during delivery (possibly freed) reads null.
		if (t.a == nullptr || t.b == nullptr || !t.a->IsActiveAndEnabled() || !t.b->IsActiveAndEnabled())
			continue;
		if (const Hears hears = sideHears(*t.a); hears != Hears::No)
			deliver(*t.a, *t.b, t.began, hears == Hears::Own);
		if (t.a != nullptr && t.b != nullptr)
			if (const Hears hears = sideHears(*t.b); hears != Hears::No)
				deliver(*t.b, *t.a, t.began, hears == Hears::Own);
	}
}

void World::ReserveCopies(const GameObject& prototype, size_t copies)
{
	const GameObject* kinds[] = {&prototype};
	ReserveCopies(kinds, copies);
}

void World::ReserveCopies(std::span<const GameObject* const> kinds, size_t copies)
{
	if (copies == 0 || kinds.empty())
		return;
	if (mRoom.frame != mTime.FrameCount())
	{
		mRoom = Room{};
		mRoom.frame = mTime.FrameCount();
	}
	AddRoom(mRoom, kinds, copies);
}

void World::ReserveCopiesNow(std::span<const GameObject* const> kinds, size_t copies)
{
	if (copies == 0 || kinds.empty())
		return;
	Room room;
	AddRoom(room, kinds, copies);
	mScene->Reserve(room.objects, room.components, room.tagged);
	mPendingStart.reserve(mPendingStart.size() + room.components);
	ReserveRestingClocks();
}

void World::ReserveRestingClocks()
{
	// A component rests at most one clock, so room for as many clocks as the scene has room for
	// components keeps a copy made in play from growing the list (its storage is only reserved,
	// never touched, beyond the clocks that rest).
	mRestingClocks.reserve(mScene->ComponentsInOrder().capacity());
}

void World::AddRoom(Room& room, std::span<const GameObject* const> kinds, size_t copies)
{
	// What one copy holds at most, counted over each kind's tree.
	Room one;
	std::vector<const GameObject*> stack;
	for (const GameObject* kind : kinds)
	{
		if (kind == nullptr)
			continue;
		Room tree;
		stack.assign(1, kind);
		while (!stack.empty())
		{
			const GameObject& o = *stack.back();
			stack.pop_back();
			++tree.objects;
			if (!o.GetTag().IsEmpty())
			{
				if (tree.tagged.size() <= o.GetTag().Id())
					tree.tagged.resize(o.GetTag().Id() + 1u, 0);
				++tree.tagged[o.GetTag().Id()];
			}
			for (const auto& c : o.Components())
			{
				++tree.components;
				if (GameObject::As<Collider>(c.get()) != nullptr)
					++tree.colliders;
				else if (GameObject::As<Rigidbody>(c.get()) != nullptr)
					++tree.bodies;
			}
			for (const Transform* child : o.transform().Children())
				stack.push_back(&child->Owner());
		}
		one.objects = std::max(one.objects, tree.objects);
		one.components = std::max(one.components, tree.components);
		one.colliders = std::max(one.colliders, tree.colliders);
		one.bodies = std::max(one.bodies, tree.bodies);
		if (one.tagged.size() < tree.tagged.size())
			one.tagged.resize(tree.tagged.size(), 0);
		for (size_t id = 0; id < tree.tagged.size(); ++id)
			one.tagged[id] = std::max(one.tagged[id], tree.tagged[id]);
	}
	room.objects += one.objects * copies;
	room.components += one.components * copies;
	room.colliders += one.colliders * copies;
	room.bodies += one.bodies * copies;
	if (room.tagged.size() < one.tagged.size())
		room.tagged.resize(one.tagged.size(), 0);
	for (size_t id = 0; id < one.tagged.size(); ++id)
		room.tagged[id] += one.tagged[id] * copies;
}

void World::TakeRoom()
{
	// Taken once the frame's objects are in and its frees done: the room is beyond the new level's
	// own objects, not eaten by the colliders it registers after the ask.
	mScene->Reserve(mRoom.objects, mRoom.components, mRoom.tagged);
	mPendingStart.reserve(mPendingStart.size() + mRoom.components);
	mStartBatch.reserve(mStartBatch.size() + mRoom.components);
	ReserveRestingClocks();
	mPhysics->Reserve(mRoom.colliders, mRoom.bodies);
	mRoom = Room{};
}

void World::Frame(float realDeltaSeconds)
{
	// A frame time that is not a number, infinite or negative (a clock that jumped back, a bad
	// caller) would poison the accumulator and the clocks for good: such a frame runs, with no time.
	if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0f)
		realDeltaSeconds = 0.0f;
	mTime.mUnscaledDeltaTime = realDeltaSeconds;
	mTime.mRealTime += realDeltaSeconds;
	float scaled = realDeltaSeconds * mTime.mTimeScale;
	if (!std::isfinite(scaled))
		scaled = 0.0f;
	mTime.mDeltaTime = scaled;

	// Fixed steps. A slow frame adds at most maxStepTime, so catch-up stays bounded.
	mAccumulator += std::min<double>(scaled, mProject.maxStepTime);
	const double step = mTime.mFixedDeltaTime;
	// The small tolerance keeps float sums of frame times from dropping a step that is due.
	while (mAccumulator + 1e-7 >= step)
	{
		mAccumulator -= step;
		if (mAccumulator < 0.0)
			mAccumulator = 0.0;
		FixedStep();
	}

	mTime.mDeltaTime = scaled;
	mTime.mGameTime += scaled;
	RunPendingStarts();
	if (std::bit_cast<uint32_t>(scaled) != std::bit_cast<uint32_t>(mClockFrameTime))
	{
		CatchUpClocks();
		mClockFrameTime = scaled;
	}
	mUpdateAt = 0;
	mInUpdatePass = true;
	ForEachActive(*mScene, kHookUpdate, [this](Component& c) {
		mUpdateAt = c.mSerial;
		c.Update();
	});
	mInUpdatePass = false;
	++mUpdatePasses;
	mNav->Update(scaled);
	ForEachActive(*mScene, kHookLateUpdate, [](Component& c) { c.LateUpdate(); });

	mScene->EndFrame(scaled);
	if (mRoom.frame == mTime.mFrameCount)
		TakeRoom();
	++mTime.mFrameCount;
}

} // namespace lineup
