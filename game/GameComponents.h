#pragma once
// Registration of every game component with the content loader.
#include "engine/content/ComponentRegistry.h"

namespace lineup {

void RegisterGameComponents(ComponentRegistry& registry);

} // namespace lineup
