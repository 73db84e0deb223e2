#pragma once
// A scene object: name, tag, layer, active flag, transform and owned components.
#include "engine/core/Component.h"
#include "engine/core/Tag.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

namespace lineup {

class Scene;

/// Objects live in the block pool, and so do their component lists: an object freed in play leaves
/// its storage to the next one made.
class GameObject : public PooledAllocation
{
public:
	using SlotBase = GameObject;
	using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

	GameObject(const GameObject&) = delete;
	GameObject& operator=(const GameObject&) = delete;
	~GameObject();

	const std::string& Name() const { return mName; }
	void SetName(std::string name) { mName = std::move(name); }
	Tag GetTag() const { return mTag; }
	bool CompareTag(const Tag& tag) const { return mTag == tag; }
	void SetTag(Tag tag);
	int Layer() const { return mLayer; }
	void SetLayer(int layer);

	Transform& transform() { return mTransform; }
	const Transform& transform() const { return mTransform; }
	Scene& scene() const { return *mScene; }
	World& world() const;

	/// Own flag; the object takes part only when it and every ancestor are active.
	bool ActiveSelf() const { return mActiveSelf; }
	bool ActiveInHierarchy() const { return mActiveInHierarchy; }
	void SetActive(bool active);
	/// Destroy() was called (the object still answers calls until the end of the frame).
	bool IsDestroyed() const { return mDestroyed; }

	GameObject* Parent() const;
	/// Re-parents (null makes it a root), keeping the world pose when worldPositionStays; updates the
	/// active-in-hierarchy state of the moved tree. Use this rather than Transform::SetParent.
	void SetParent(GameObject* parent, bool worldPositionStays = true);
	/// Direct children, in order.
	std::vector<GameObject*> Children() const;
	/// First direct child with this tag, or null.
	GameObject* FindChildWithTag(const Tag& tag) const;
	/// Finds a descendant by a path of names separated by '/', relative to this object.
	GameObject* FindByPath(std::string_view path);

	template <class T, class... Args>
	T& AddComponent(Args&&... args)
	{
		auto c = std::make_unique<T>(std::forward<Args>(args)...);
		T& ref = *c;
		if constexpr (std::is_default_constructible_v<T>)
			SetCodeType(ref, CodeType<T>());
		Attach(std::move(c));
		return ref;
	}
	/// Adds an already built component (the registry's factories use this).
	Component& Attach(std::unique_ptr<Component> component);

	template <class T>
	T* GetComponent() const
	{
		for (const auto& c : mComponents)
			if (!c->mDestroyed)
				if (T* t = As<T>(c.get()))
					return t;
		return nullptr;
	}
	template <class T>
	void GetComponents(std::vector<T*>& out) const
	{
		for (const auto& c : mComponents)
			if (!c->mDestroyed)
				if (T* t = As<T>(c.get()))
					out.push_back(t);
	}
	/// `c` as a T, or null. A component with a type answers from T's table of types, filled by one
	/// dynamic_cast per type: lookups sit on every step's hot paths, and a failing dynamic_cast
	/// compares type names.
	template <class T>
	static T* As(Component* c)
	{
		using Plain = std::remove_cv_t<T>;
		if constexpr (std::is_base_of_v<Component, Plain> && !std::is_same_v<Component, Plain>)
		{
			if (const ComponentType* type = c->mType)
			{
				static std::vector<int8_t> isT; // per type serial: 0 not asked yet, 1 a T, -1 not
				// Sized for every type made so far at once (types are registered at start-up), so
				// a type first met in play does not grow the table then.
				if (type->serial >= isT.size())
					isT.resize(std::max<size_t>(type->serial + 1, ComponentTypeCount()), 0);
				int8_t& known = isT[type->serial];
				if (known == 0)
					known = dynamic_cast<T*>(c) != nullptr ? 1 : -1;
				return known > 0 ? static_cast<T*>(c) : nullptr;
			}
		}
		return dynamic_cast<T*>(c);
	}
	/// This object first, then its descendants depth first. Inactive descendants are skipped unless
	/// includeInactive.
	template <class T>
	T* GetComponentInChildren(bool includeInactive = false) const
	{
		if (!includeInactive && !mActiveInHierarchy)
			return nullptr;
		if (T* t = GetComponent<T>())
			return t;
		for (const Transform* child : mTransform.Children())
			if (T* t = child->Owner().template GetComponentInChildren<T>(includeInactive))
				return t;
		return nullptr;
	}
	template <class T>
	void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
	{
		if (!includeInactive && !mActiveInHierarchy)
			return;
		GetComponents<T>(out);
		for (const Transform* child : mTransform.Children())
			child->Owner().template GetComponentsInChildren<T>(out, includeInactive);
	}
	const ComponentList& Components() const { return mComponents; }
	/// The first place of Components() from `from` on whose component's type has a trigger contact
	/// hook, or Components().size(). Contact delivery passes over the others without reading them.
	/// Places from 64 on are each returned (the caller checks their hooks).
	size_t NextTriggerHearer(size_t from) const
	{
		const size_t count = mComponents.size();
		if (from >= kHearerBits)
			return from < count ? from : count;
		const uint64_t rest = mTriggerHearers >> from;
		const size_t next = rest != 0 ? from + static_cast<size_t>(std::countr_zero(rest)) : kHearerBits;
		return next < count ? next : count;
	}
	/// NextTriggerHearer(0) < Components().size(), from the bits alone: they are clear past the list,
	/// and every place from 64 on counts.
	bool MayHearTriggers() const { return mTriggerHearers != 0 || mComponents.size() > kHearerBits; }

	/// Kept alive across level changes: Scene::DestroyAllExceptPersistent skips it.
	bool IsPersistent() const { return mPersistent; }
	void SetPersistent(bool persistent) { mPersistent = persistent; }

	uint64_t Serial() const { return mSerial; }

	// Ref support.
	const SlotTable* Slots() const;
	SlotHandle Handle() const { return mHandle; }

private:
	friend class Scene;
	friend class World;
	GameObject(Scene& scene, std::string name);
	// Components added in code get a type of their own, so clones can copy them too.
	template <class T>
	static const ComponentType* CodeType()
	{
		static const ComponentType type = MakeCodeType(typeid(T).name(), [] { return std::unique_ptr<Component>(new T()); }, HooksOf<T>());
		return &type;
	}
	static ComponentType MakeCodeType(const char* name, std::unique_ptr<Component> (*create)(), uint8_t hooks);
	static void SetCodeType(Component& c, const ComponentType* type);
	void UpdateActiveInHierarchy(bool parentActive);
	/// Keeps mTriggerHearers with Components(): after one was added at the end, and after any other change.
	void NoteComponentAdded();
	void CountTriggerHearers();

	static constexpr size_t kHearerBits = 64;

	Scene* mScene;
	std::string mName;
	Tag mTag;
	int mLayer = 0;
	Transform mTransform{*this};
	ComponentList mComponents;
	/// Bit i: the type of component i (below kHearerBits) has a trigger contact hook; the others'
	/// bits are clear. A component's type never changes, so only the list's changes move it.
	uint64_t mTriggerHearers = 0;
	SlotHandle mHandle;
	uint64_t mSerial = 0;
	bool mActiveSelf = true;
	bool mActiveInHierarchy = true;
	bool mDestroyed = false;
	bool mPersistent = false;
};

using ObjectRef = Ref<GameObject>;

inline Transform& Component::transform() const { return mObject->transform(); }

} // namespace lineup
