#include "engine/content/ComponentRegistry.h"

namespace lineup {

void RegisterNavComponents(ComponentRegistry& /*registry*/) {}

} // namespace lineup
