/*
 * Registers the three collider types and the rigid body with the given component registry, each
 * under a string equal to its class name.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace lineup {

void RegisterPhysicsComponents(ComponentRegistry& registry)
{
	registry.Register<BoxCollider>("BoxCollider");
	registry.Register<SphereCollider>("SphereCollider");
	registry.Register<CapsuleCollider>("CapsuleCollider");
	registry.Register<Rigidbody>("Rigidbody");
}

} // namespace lineup
