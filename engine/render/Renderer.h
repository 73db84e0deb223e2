#pragma once
// Draws a frame's draw list with OpenGL: instanced lit meshes, blob shadows, particles and the UI.
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lineup {

/// Counters of the last Draw.
struct RenderStats
{
	int drawCalls = 0;
	size_t instances = 0;
	size_t triangles = 0;
	size_t uiItems = 0;
};

/// The look: one directional light, ambient light and distance fog toward the camera's background.
struct Lighting
{
	/// Toward the light, world axes (normalised when drawn).
	Vec3 toLight{0.35f, 1.0f, -0.55f};
	Vec3 lightColor{0.62f, 0.6f, 0.56f};
	float ambient = 0.52f;
	/// Scene units from the eye where fog begins and where it hides everything.
	float fogStart = 40.0f;
	float fogEnd = 140.0f;
};

/// Every call needs the GL context that was current at Init, and that context must outlive the
/// renderer. Draws go to the framebuffer bound at the time of the call.
class Renderer
{
public:
	Renderer();
	~Renderer();
	Renderer(const Renderer&) = delete;
	Renderer& operator=(const Renderer&) = delete;

	/// Builds shaders and meshes and opens `fontFile`. False with `error` when the GL context cannot
	/// serve; a font that does not open is only a `warning` (texts are then not drawn).
	[[nodiscard]] bool Init(const std::filesystem::path& fontFile, std::string& error, std::string& warning);

	/// Draws `list` into a framebuffer of `width` × `height` pixels (the list's viewport).
	void Draw(const DrawList& list, int width, int height);
	const RenderStats& Stats() const;

	Lighting lighting;

private:
	struct Impl;
	std::unique_ptr<Impl> mImpl;
};

} // namespace lineup
