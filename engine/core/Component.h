#pragma once
// Base of every behaviour attached to a GameObject.
#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace lineup {

class Component;

/// The per-step, per-frame and contact hooks a component type overrides (bits of
/// ComponentType::hooks), so the world's passes skip the types with nothing to do.
enum ComponentHooks : uint8_t
{
	kHookFixedUpdate = 1,
	kHookUpdate = 2,
	kHookLateUpdate = 4,
	kHookTriggers = 8, ///< OnTriggerEnter or OnTriggerStay
	kAllHooks = 15,
};

/// A registered component type: its content name, a factory for default-constructed instances, and
/// which of the per-step and per-frame hooks it overrides (the world calls only those).
/// The next ComponentType serial: 0, 1, 2, ... in the order types are made.
uint32_t NextComponentTypeSerial();
/// How many ComponentType serials have been handed out.
uint32_t ComponentTypeCount();

struct ComponentType
{
	std::string name;
	std::function<std::unique_ptr<Component>()> create;
	uint8_t hooks = kAllHooks;
	/// Dense and unique per type made, so a class can keep a table of which types are of it
	/// (GetComponent<T> asks the language once per type, not once per call).
	uint32_t serial = NextComponentTypeSerial();
};

/// The hooks T overrides, found from the class itself: a hook T does not override is named as
/// Component's own member.
template <class T>
constexpr uint8_t HooksOf();

class Collider;
class Fields;
class GameObject;
class LoadErrors;
class Scene;
class Transform;
class World;

/// A component. Every hook is optional. Hooks run on the main thread, one at a time:
/// - Awake: when the component is created in a live scene (at once, also inside another callback);
/// - Start: once, before its first FixedUpdate or Update;
/// - FixedUpdate: each physics step (Time::DeltaTime() is the fixed step inside it);
/// - Update, LateUpdate: each frame (Time::DeltaTime() is the scaled frame time);
/// - OnTriggerEnter / OnTriggerStay: after every component's FixedUpdate of the step, for the step in
///   which an overlap with `other` begins, and each later step while it lasts;
/// - OnEnable / OnDisable: when the component becomes active (after Awake) or stops being active
///   (its object deactivated, the component disabled, or before OnDestroy);
/// - OnDestroy: when the object or the component goes away.
/// A destroyed component gets no further hooks, but answers calls until the end of the frame.
/// Components live in the block pool: one freed in play leaves its block to the next of its size.
class Component : public PooledAllocation
{
public:
	using SlotBase = Component;

	Component() = default;
	Component(const Component&) = delete;
	Component& operator=(const Component&) = delete;
	virtual ~Component() = default;

	virtual void Awake() {}
	virtual void Start() {}
	virtual void FixedUpdate() {}
	virtual void Update() {}
	virtual void LateUpdate() {}
	virtual void OnTriggerEnter(Collider& /*other*/) {}
	virtual void OnTriggerStay(Collider& /*other*/) {}
	virtual void OnEnable() {}
	virtual void OnDisable() {}
	virtual void OnDestroy() {}

	/// Lists the component's fields by name: tuning fields (set from templates and copied by a clone)
	/// and state fields (dumped by traces only). See engine/content/Fields.h.
	virtual void Reflect(Fields& /*fields*/) {}
	/// Called once on a template's prototype after its fields were read; checks values that need more
	/// than their type (ranges, array lengths) and prepares derived data. Report problems to `errors`.
	virtual void OnLoaded(LoadErrors& /*errors*/) {}
	/// Called on a clone after the tuning fields were copied from `source` (same type), before Awake.
	/// Override to share prepared data that is not a field.
	virtual void OnCloned(const Component& /*source*/) {}

	/// The registered type name ("MainScript"); set when the registry creates the component, "" for
	/// one added in code with AddComponent (such components are not cloned).
	const char* TypeName() const { return mTypeName; }
	/// The type the component was made as (registry or code type), or null for one built without.
	const ComponentType* Type() const { return mType; }

	GameObject& gameObject() const { return *mObject; }
	// Inline (GameObject.h, Scene.h): hooks ask for them many times a frame.
	Transform& transform() const;
	Scene& scene() const { return *mScene; }
	World& world() const;

	bool IsEnabled() const { return mEnabled; }
	void SetEnabled(bool enabled);
	/// Enabled, its object active in the hierarchy, and neither destroyed. Kept up to date by the
	/// scene on every change of those flags, so a pass reads it from the component alone.
	bool IsActiveAndEnabled() const { return mActive; }
	bool IsDestroyed() const { return mDestroyed; }
	/// Start has run.
	bool IsStarted() const { return mStarted; }
	/// The hooks its type overrides (ComponentHooks bits); all of them for a type-less component.
	uint8_t Hooks() const { return mType != nullptr ? mType->hooks : static_cast<uint8_t>(kAllHooks); }
	/// The hooks it rests (RestHooks): the passes call them not.
	uint8_t RestingHooks() const { return mResting; }

	// Ref support.
	const SlotTable* Slots() const;
	SlotHandle Handle() const { return mHandle; }

protected:
	/// Takes the component out of the passes of these hooks (ComponentHooks bits) until WakeHooks:
	/// for a hook that has nothing to do until one of the component's own calls gives it work. The
	/// passes then pass over it without reading it. Woken in a pass, it is called when the pass
	/// reaches its place, as any component enabled then.
	void RestHooks(uint8_t hooks);
	void WakeHooks(uint8_t hooks);

private:
	friend class GameObject;
	friend class Scene;
	friend class World;
	friend class ComponentRegistry;

	GameObject* mObject = nullptr;
	/// Its object's scene, kept beside mObject: hooks reach the world and its clock without reading
	/// their object (another cache line, for most hooks that only want the frame time).
	Scene* mScene = nullptr;
	const char* mTypeName = "";
	const ComponentType* mType = nullptr; ///< null for components added in code without the registry
	SlotHandle mHandle;
	uint64_t mSerial = 0; ///< creation order in its scene
	bool mEnabled = true;
	bool mAwoken = false;
	bool mStarted = false;
	bool mEnabledCalled = false; ///< OnEnable ran and OnDisable has not
	bool mDestroyed = false;
	bool mActive = false; ///< IsActiveAndEnabled(), set by Scene::Refresh whenever one of its inputs changes
	uint8_t mResting = 0; ///< hooks taken out of the passes (RestHooks)
};

template <class T>
constexpr uint8_t HooksOf()
{
	uint8_t hooks = 0;
	if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
		hooks |= kHookFixedUpdate;
	if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
		hooks |= kHookUpdate;
	if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
		hooks |= kHookLateUpdate;
	if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>
		|| !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
		hooks |= kHookTriggers;
	return hooks;
}

} // namespace lineup
