/*
 * Keeps three name tables, for component types, operations and events, which the content code
 * looks names up in. Create goes through the type table and stamps the new component with its
 * type, and CreateLike later uses that stamp to make another without a lookup.
 * RegisterEngineComponents fills the type table with the engine's own types.
 */
#include "engine/content/ComponentRegistry.h"

#include "engine/content/EventHooks.h"

#include <cassert>

namespace lineup {

namespace {
// Each component remembers the type that made it, so a clone needs no registry.
struct TypeTag
{
	const ComponentType* type;
};
} // namespace

void ComponentRegistry::Add(const std::string& name, std::function<std::unique_ptr<Component>()> create, uint8_t hooks)
{
	auto t = std::make_unique<ComponentType>();
	t->name = name;
	t->create = std::move(create);
	t->hooks = hooks;
	// Components point straight at this entry, and assigning over a name frees the old one, so a
	// name must not be registered again while components made from it exist.
	mTypes[name] = std::move(t);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const
{
	auto it = mTypes.find(name);
	return it == mTypes.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const
{
	const ComponentType* t = Find(name);
	if (t == nullptr)
		return nullptr;
	std::unique_ptr<Component> c = t->create();
	// Points into the registry's entry, so the registry has to outlive the component.
	c->mTypeName = t->name.c_str();
	c->mType = t;
	return c;
}

std::unique_ptr<Component> ComponentRegistry::CreateLike(const Component& like)
{
	assert(like.mType != nullptr && "only registered components can be cloned");
	// The factory gives a fresh component; the field values of `like` are not copied here.
	std::unique_ptr<Component> c = like.mType->create();
	c->mTypeName = like.mTypeName;
	c->mType = like.mType;
	return c;
}

std::vector<std::string> ComponentRegistry::Names() const
{
	std::vector<std::string> out;
	for (const auto& [name, t] : mTypes)
		out.push_back(name);
	return out;
}

void ComponentRegistry::AddOperation(Operation op)
{
	// A repeated name is overwritten in place, so pointers handed out by FindOperation, such as
	// those kept in an EventCall, then reach the new operation.
	auto& slot = mOperations[op.name];
	if (slot == nullptr)
		slot = std::make_unique<Operation>(std::move(op));
	else
		*slot = std::move(op);
}

const Operation* ComponentRegistry::FindOperation(std::string_view name) const
{
	auto it = mOperations.find(name);
	return it == mOperations.end() ? nullptr : it->second.get();
}

namespace {
template <class Map>
std::string JoinKeys(const Map& map)
{
	std::string out;
	for (const auto& entry : map)
		out += (out.empty() ? "" : ", ") + entry.first;
	return out.empty() ? "none" : out;
}
} // namespace

std::string ComponentRegistry::OperationNames() const
{
	return JoinKeys(mOperations);
}

void ComponentRegistry::AddEvent(const std::string& name, EventId id)
{
	assert(id >= kFirstGameEvent && "ids below kFirstGameEvent are the engine's own events");
	mEvents[name] = id;
}

bool ComponentRegistry::FindEvent(std::string_view name, EventId& out) const
{
	auto it = mEvents.find(name);
	if (it == mEvents.end())
		return false;
	// `out` is written only on success.
	out = it->second;
	return true;
}

std::string ComponentRegistry::EventNames() const
{
	return JoinKeys(mEvents);
}

void RegisterEngineComponents(ComponentRegistry& registry)
{
	RegisterPhysicsComponents(registry);
	RegisterNavComponents(registry);
	RegisterAnimComponents(registry);
	RegisterMediaComponents(registry);
	registry.Register<EventHooks>("EventHooks");
}

} // namespace lineup
