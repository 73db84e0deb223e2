#pragma once
// The SDL2 window with its OpenGL context, and the player's pointer.
#include "engine/core/Math.h"
#include "engine/platform/InputScript.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace lineup {

struct WindowSettings
{
	std::string title = "Lineup";
	/// Window size in screen coordinates; portrait by default.
	int width = 540;
	int height = 960;
	bool resizable = true;
	/// Not shown on screen (screenshots, tests); draw into a RenderTarget then.
	bool hidden = false;
	/// Wait for the display's refresh on Present.
	bool vsync = true;
	/// An OpenGL ES 3.0 context (what phones and WebGL 2 give) instead of desktop OpenGL 3.3 core.
	bool gles = false;
};

/// One window per process. Open, Poll and Present run on the main thread.
class Window
{
public:
	Window() = default;
	~Window();
	Window(const Window&) = delete;
	Window& operator=(const Window&) = delete;

	/// Starts SDL video and opens the window with an OpenGL 3.3 core context (or, with `gles`, an
	/// OpenGL ES 3.0 context) made current. False with the reason when SDL cannot start or the driver
	/// gives no such context.
	[[nodiscard]] bool Open(const WindowSettings& settings, std::string& error);
	/// False when the only video driver SDL could start draws to no screen ("offscreen", "dummy"):
	/// there is no display to show a game on.
	bool HasDisplay() const;
	const std::string& VideoDriver() const { return mDriver; }
	std::string GlDescription() const;

	/// Window size in screen coordinates (pointer positions use these).
	Vec2 Size() const;
	/// Size of the framebuffer in pixels (may exceed Size() on high-density screens).
	Vec2 DrawableSize() const;

	/// Takes the events that arrived since the last call. The primary pointer (the mouse's left
	/// button, or the first finger down until it lifts) goes to `pointer` as Down, Move and Up events
	/// in window coordinates (y down from the top); other fingers are ignored. Returns false once the
	/// player asked to quit (closed the window, Escape, the back key).
	bool Poll(std::vector<InputEvent>& pointer);
	/// Shows the frame drawn into the window's framebuffer.
	void Present();

private:
	SDL_Window* mWindow = nullptr;
	void* mContext = nullptr;
	std::string mDriver;
	int64_t mFinger = -1; ///< SDL finger id of the primary pointer, -1 when none is down
	bool mMouseDown = false;
	bool mStartedVideo = false;
};

} // namespace lineup
