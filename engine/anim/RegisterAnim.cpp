/*
 * Makes Animator available to content under the name "Animator".
 */
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"

namespace lineup {

void RegisterAnimComponents(ComponentRegistry& registry)
{
	registry.Register<Animator>("Animator");
}

} // namespace lineup
