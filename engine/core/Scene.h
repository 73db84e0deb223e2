#pragma once
// Object store of one world: creation, cloning, destruction, lookup by tag.
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace lineup {

class Template;
class World;

class Scene
{
public:
	/// A scene with a world is live: its components get hooks. Without one it only stores prototypes.
	explicit Scene(World* world);
	~Scene();
	Scene(const Scene&) = delete;
	Scene& operator=(const Scene&) = delete;

	bool IsLive() const { return mWorld != nullptr; }
	World& world() const { return *mWorld; }

	/// An empty active object at the parent's origin (or the world origin).
	GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
	/// Creates a template's object tree at a world pose. Awake runs for every component before this
	/// returns; Start runs before their first step or frame.
	GameObject& Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
	/// Copies an object tree with its tuning fields; references into the copied tree point into the copy.
	GameObject& Clone(const GameObject& original, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);

	/// Destroys the object and its children at the end of this frame, or after `delay` seconds of
	/// scaled time. It answers calls until then; from this call on it gets no hooks.
	void Destroy(GameObject& object, float delay = 0.0f);
	/// Removes one component at the end of the frame.
	void Destroy(Component& component);
	/// Destroys now. Refs read empty at once.
	void DestroyImmediate(GameObject& object);
	/// Destroys every root that is not persistent, at once (tests and shutdown).
	void DestroyAllExceptPersistent();

	/// The first active object with the tag in creation order, or null.
	GameObject* FindWithTag(const Tag& tag) const;
	/// Every active object with the tag, in creation order.
	std::vector<GameObject*> FindAllWithTag(const Tag& tag) const;
	/// The same into `out` (cleared first), which keeps its storage: no allocation once it has been
	/// as large.
	void FindAllWithTag(const Tag& tag, std::vector<GameObject*>& out) const;
	/// Calls `fn(GameObject&)` for every active object with the tag, in creation order, without
	/// building a list (per-step lookups allocate nothing). Objects `fn` makes are visited too when
	/// they carry the tag; ones it frees at once are skipped.
	template <class F>
	void ForEachWithTag(const Tag& tag, F&& fn) const
	{
		const std::vector<GameObject*>* list = &mObjects;
		if (!tag.IsEmpty())
		{
			if (tag.Id() >= mTagged.size())
				return;
			list = &mTagged[tag.Id()].objects;
		}
		// By index: `fn` may make objects, which can move the list.
		for (size_t i = 0; i < list->size(); ++i)
			if (GameObject* o = (*list)[i]; o != nullptr && o->ActiveInHierarchy() && (!tag.IsEmpty() || o->GetTag().IsEmpty()))
				fn(*o);
	}
	/// Every object, in creation order (destroyed ones until the end of their frame). During a pass
	/// over the components the list may hold null entries where DestroyImmediate freed an object;
	/// skip them.
	const std::vector<GameObject*>& Objects() const { return mObjects; }
	/// Objects made since the scene began (a counter for diagnostics and benchmarks).
	uint64_t ObjectsMade() const { return mObjectsMade; }
	/// A root object by name, or null.
	GameObject* FindRoot(std::string_view name) const;

	/// A pass over ComponentsInOrder() is running (the World's hook passes): objects freed at once
	/// leave holes until the outermost pass ends, so the pass skips no component.
	void BeginPass() { ++mPassDepth; }
	void EndPass();
	/// The pass is calling the component at `place`: a refresh of its hooks from inside the call (a
	/// hook resting itself) is looked for there first.
	void CallingPlace(size_t place) { mRefreshPlace = place; }

	/// Counts delayed destroys down by `scaledDelta` and frees everything destroyed this frame.
	void EndFrame(float scaledDelta);

	SlotTable& Slots() { return mSlots; }
	const SlotTable& Slots() const { return mSlots; }
	/// Components in creation order (null where one was freed this frame until compaction).
	const std::vector<Component*>& ComponentsInOrder() const { return mComponents; }
	/// Beside each place of ComponentsInOrder: the hooks a pass calls on its component now
	/// (ComponentHooks bits): those its type overrides and it does not rest (Component::RestHooks)
	/// while it is active and enabled and has started, none otherwise. Kept on every change, so a pass reads no component it passes over.
	const std::vector<uint8_t>& ComponentPassHooksInOrder() const { return mComponentHooks; }
	/// Counts the changes that gave a place of ComponentPassHooksInOrder a hook it did not have. A pass
	/// that found its next places ahead keeps them while this count stays: since then hooks were only
	/// taken away, which it sees at the place itself.
	uint64_t PassHookRises() const { return mPassHookRises; }
	size_t ObjectCount() const { return mObjects.size(); }

private:
	friend class GameObject;
	friend class Component;
	friend class World;

	GameObject& NewObject(std::string name, GameObject* parent);
	void Register(Component& component);
	/// Sets the component's IsActiveAndEnabled() and its pass hooks from its own and its object's
	/// flags. Called wherever one of them changes.
	void Refresh(Component& component);
	/// Sets only the component's pass hooks, for a change that leaves IsActiveAndEnabled() as it is
	/// (its Start began): the object's flags are not read again.
	void RefreshHooks(Component& component);
	/// Awake + OnEnable for the components of a freshly built tree, given in pre-order (parents first).
	void WakeObjects(const std::vector<GameObject*>& preorder);
	void Wake(Component& component);
	void MarkDestroyed(GameObject& object);
	/// The first active object without a tag (objects without one are not indexed).
	GameObject* FindUntagged() const;
	/// Moves the object from the list of tag `from` to that of `to` (GameObject::SetTag).
	void Retag(GameObject& object, Tag from, Tag to);
	/// Frees the object's tree now. Its places in the creation-order lists read null until Compact;
	/// call PurgePendingStarts once the batch of frees is done.
	void Free(GameObject& object);
	void FreeComponent(Component& component);
	/// Destroys and frees these trees now (hooks as for Destroy), then compacts once.
	void FreeNow(const std::vector<ObjectRef>& trees);
	/// Drops freed components from the world's pending Starts, in one pass for a whole batch.
	void PurgePendingStarts();
	/// Closes the null places left by frees, keeping creation order.
	void Compact();
	/// Compact, also dropping the places of what was freed since NoteFreesFromNow.
	void DropFreed();
	void SetActiveInternal(GameObject& object);
	/// Room for `objects` and `components` more than the scene holds now, `tagged[id]` more of them
	/// with tag id, all destroyed in one frame if it comes to that (World::ReserveCopies).
	void Reserve(size_t objects, size_t components, const std::vector<size_t>& tagged);

	World* mWorld;
	SlotTable mSlots;
	std::vector<GameObject*> mObjects;      ///< creation order
	std::vector<Component*> mComponents;    ///< creation order
	// Serial of each place of mObjects and mComponents, kept when the place is nulled: serials grow in
	// creation order, so a binary search finds an entry's place without scanning the list.
	std::vector<uint64_t> mObjectSerials;
	std::vector<uint64_t> mComponentSerials;
	std::vector<uint8_t> mComponentHooks; ///< see ComponentPassHooksInOrder
	uint64_t mPassHookRises = 0;          ///< see PassHookRises
	size_t mRefreshPlace = 0; ///< place Refresh found last (a hint only: it may be stale or past the end)
	/// Places the frees found last, hints as mRefreshPlace: a tree is freed object by object and
	/// component by component from neighbouring places.
	struct
	{
		size_t object = 0;
		size_t component = 0;
	} mFreePlaces;
	/// While EndFrame frees a large batch, frees leave their places in the lists for DropFreed and
	/// note their serials (objects' and components' alike): as bits of mFreedBits from serial
	/// mFreedFrom on, or where the scene's serials span too long a run for that, in mFreedSerials.
	enum class NoteFrees : uint8_t
	{
		No,
		AsBits,
		AsSerials,
	};
	NoteFrees mNoteFrees = NoteFrees::No;
	uint64_t mFreedFrom = 0;
	std::vector<uint64_t> mFreedBits;
	std::vector<uint64_t> mFreedSerials;
	/// Chooses how the frees from now until DropFreed note what they free.
	void NoteFreesFromNow();
	void NoteFreed(uint64_t serial)
	{
		if (mNoteFrees == NoteFrees::AsBits)
			mFreedBits[static_cast<size_t>((serial - mFreedFrom) >> 6)] |= uint64_t(1) << ((serial - mFreedFrom) & 63);
		else
			mFreedSerials.push_back(serial);
	}
	/// Components freed since the last PurgePendingStarts (their addresses only, never dereferenced).
	std::vector<const Component*> mFreedComponents;
	/// Per tag id: the objects carrying it in creation order (null where one left until Compact), so
	/// lookups by tag read only their own objects.
	struct TagList
	{
		std::vector<GameObject*> objects;
		std::vector<uint64_t> serials;
		size_t hint = 0; ///< place of the last object removed from the list (a hint only)
		bool holes = false;
	};
	std::vector<TagList> mTagged;
	// Destroyed this frame, held by reference: an object freed at once before the end of the frame
	// (with its tree, or a component with its object) reads empty here instead of dangling.
	std::vector<ObjectRef> mToFree;
	std::vector<Ref<Component>> mComponentsToFree;
	std::vector<ObjectRef> mFreeBatch;            ///< EndFrame's scratch
	std::vector<ObjectRef> mSortScratch;          ///< EndFrame's scratch for ordering a large batch
	std::vector<Ref<Component>> mComponentBatch;  ///< EndFrame's scratch
	struct Delayed
	{
		ObjectRef object;
		float remaining;
	};
	std::vector<Delayed> mDelayed;
	uint64_t mNextSerial = 1;
	uint64_t mObjectsMade = 0;
	int mPassDepth = 0;
	bool mCompact = false;
	// Scratch of Clone and WakeObjects, one set per nesting depth (a hook may clone in turn), kept
	// so creating objects does not allocate the lists again each time. Held by pointer: a deeper
	// clone adding a set must not move the sets in use.
	struct CloneScratch
	{
		ObjectRemap remap;
		std::vector<const GameObject*> sources;
		std::vector<GameObject*> built;
		std::vector<std::pair<const GameObject*, GameObject*>> stack;
	};
	std::vector<std::unique_ptr<CloneScratch>> mCloneScratch;
	size_t mCloneDepth = 0;
	/// A component to wake and its slot: it reads as gone once the slot no longer holds it.
	struct Waking
	{
		Component* component;
		SlotHandle handle;
	};
	std::vector<std::unique_ptr<std::vector<Waking>>> mWakeLists;
	size_t mWakeDepth = 0;
};

inline World& Component::world() const { return mScene->world(); }

} // namespace lineup
