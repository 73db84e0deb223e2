#pragma once
// A named look shared by every renderer that uses it.
#include "engine/core/Math.h"

#include <string>

namespace lineup {

/// Shared and never changed once loaded; a renderer that needs its own colour keeps it as its
/// material instance (MeshRenderer::SetColor), so the shared material stays as loaded.
struct Material
{
	std::string name;
	Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace lineup
