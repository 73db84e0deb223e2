#pragma once
// Maps component type names of the content to factories.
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

private:
	std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> mTypes;
};

// Each engine subsystem registers its own components (engine/<dir>/Register*.cpp).
void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterNavComponents(ComponentRegistry& registry);
void RegisterAnimComponents(ComponentRegistry& registry);
void RegisterMediaComponents(ComponentRegistry& registry);

/// Registers every engine component (colliders, bodies, agents, animator, renderers, audio, UI, camera).
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace lineup
