#pragma once
// Maps component type names of the content to factories.
#include "engine/content/EventCall.h"
#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lineup {

class ComponentRegistry
{
public:
	template <class T>
	void Register(const std::string& name)
	{
		Add(name, [] { return std::unique_ptr<Component>(new T()); }, HooksOf<T>());
	}
	/// `hooks`: the per-step and per-frame hooks the type overrides (HooksOf); all by default.
	void Add(const std::string& name, std::function<std::unique_ptr<Component>()> create, uint8_t hooks = kAllHooks);
	const ComponentType* Find(std::string_view name) const;
	/// Creates a component of a registered type (its TypeName set), or null for an unknown name.
	std::unique_ptr<Component> Create(std::string_view name) const;
	/// Creates another component of the same registered type as `like`.
	static std::unique_ptr<Component> CreateLike(const Component& like);
	std::vector<std::string> Names() const;

	/// Offers an operation to content's event calls (EventHooks, Animator events). A name given
	/// twice replaces the first.
	void AddOperation(Operation op);
	/// The operation of that name, or null. Pointers stay valid for the registry's life.
	const Operation* FindOperation(std::string_view name) const;
	/// The operation names, comma-separated, for error messages.
	std::string OperationNames() const;

	/// Names an event `id` (>= kFirstGameEvent) for content's hooks; the engine's own events are
	/// named by the registry itself ("create", "destroy", "contact", "pickup").
	void AddEvent(const std::string& name, EventId id);
	/// The event of that name, or false.
	[[nodiscard]] bool FindEvent(std::string_view name, EventId& out) const;
	/// The event names, comma-separated, for error messages.
	std::string EventNames() const;

private:
	std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> mTypes;
	std::map<std::string, std::unique_ptr<Operation>, std::less<>> mOperations;
	std::map<std::string, EventId, std::less<>> mEvents{
		{"create", kEventCreate}, {"destroy", kEventDestroy}, {"contact", kEventContact}, {"pickup", kEventPickup}};
};

// Each engine subsystem registers its own components (engine/<dir>/Register*.cpp).
void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterNavComponents(ComponentRegistry& registry);
void RegisterAnimComponents(ComponentRegistry& registry);
void RegisterMediaComponents(ComponentRegistry& registry);

/// Registers every engine component (colliders, bodies, agents, animator, renderers, audio, UI, camera).
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace lineup
