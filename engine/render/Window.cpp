/*
 * Opens an SDL window with a GL context and turns mouse and touch events into a single pointer
 * stream. Open must succeed before the size calls, Poll and Present are used. Poll keeps mFinger
 * and mMouseDown between calls, so a press begun in one frame can end in a later one. The same
 * flags let only one of mouse and finger hold the pointer at a time.
 */
#include "engine/render/Window.h"

#include "engine/render/GlHeaders.h"

#include <SDL.h>

namespace lineup {

// Teardown runs against the order of Open: context, window, then video. Each step checks its own
// member, so it also cleans up after an Open that failed halfway.
Window::~Window()
{
	if (mContext != nullptr)
		SDL_GL_DeleteContext(mContext);
	if (mWindow != nullptr)
		SDL_DestroyWindow(mWindow);
	if (mStartedVideo)
	{
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		// The last subsystem out also shuts down what SDL started for itself (its D-Bus connection).
		if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
			SDL_Quit();
	}
}

bool Window::Open(const WindowSettings& settings, std::string& error)
{
#if defined(__linux__) && !defined(__ANDROID__)
	// With no Wayland display, SDL's Wayland probe only prints an error before it moves on; skip it
	// (the player's own SDL_VIDEODRIVER still rules).
	if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr)
		SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
#endif
	// The click that gives the window focus also arrives as a normal button press instead of being
	// swallowed.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	// Asks X11 window managers to leave the desktop compositor running while the window is open.
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		error = std::string("SDL video does not start: ") + SDL_GetError();
		return false;
	}
	mStartedVideo = true;
	const char* driver = SDL_GetCurrentVideoDriver();
	mDriver = driver == nullptr ? "" : driver;

	// GL attributes must be set before the window is created, since they decide the pixel format
	// it gets.
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
	Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
	if (settings.resizable)
		flags |= SDL_WINDOW_RESIZABLE;
	flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
	mWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
	if (mWindow == nullptr)
	{
		error = std::string("cannot open a window: ") + SDL_GetError();
		return false;
	}
	mContext = SDL_GL_CreateContext(mWindow);
	if (mContext == nullptr)
	{
		error = std::string(settings.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
		return false;
	}
	// An interval of -1 asks for adaptive sync, where a late frame is shown at once. Where that is
	// refused, plain sync (1) is tried.
	if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0)
		SDL_GL_SetSwapInterval(1);
	if (!settings.vsync)
		SDL_GL_SetSwapInterval(0);
	return true;
}

bool Window::HasDisplay() const
{
	// The name is empty until Open has started SDL video, so this is false before then.
	return !mDriver.empty() && mDriver != "offscreen" && mDriver != "dummy" && mDriver != "evdev";
}

std::string Window::GlDescription() const
{
	const auto text = [](GLenum name) {
		const GLubyte* s = glGetString(name);
		return s == nullptr ? std::string("?") : std::string(reinterpret_cast<const char*>(s));
	};
	return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

Vec2 Window::Size() const
{
	int w = 0, h = 0;
	SDL_GetWindowSize(mWindow, &w, &h);
	return Vec2(static_cast<float>(w), static_cast<float>(h));
}

Vec2 Window::DrawableSize() const
{
	int w = 0, h = 0;
	SDL_GL_GetDrawableSize(mWindow, &w, &h);
	return Vec2(static_cast<float>(w), static_cast<float>(h));
}

bool Window::Poll(std::vector<InputEvent>& pointer)
{
	bool running = true;
	// Touch positions come as fractions of the window and are scaled by this size: (0.5, 0.25) in
	// a 540 x 960 window becomes (270, 240).
	const Vec2 size = Size();
	const auto add = [&pointer](InputEvent::Kind kind, Vec2 at) {
		InputEvent e;
		e.kind = kind;
		e.position = at;
		pointer.push_back(e);
	};
	SDL_Event e;
	// The queue is emptied even after a quit event, so pointer events behind it are still
	// delivered. Each call starts from true, so the caller must act on the first false.
	while (SDL_PollEvent(&e) != 0)
	{
		switch (e.type)
		{
		case SDL_QUIT:
			running = false;
			break;
		case SDL_WINDOWEVENT:
			if (e.window.event == SDL_WINDOWEVENT_CLOSE)
				running = false;
			break;
		case SDL_KEYDOWN:
			if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
				running = false;
			break;
		case SDL_MOUSEBUTTONDOWN:
			// SDL can also report touches as mouse events under SDL_TOUCH_MOUSEID; skipping those
			// keeps a tap from counting twice.
			if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mFinger < 0)
			{
				mMouseDown = true;
				add(InputEvent::Kind::Down, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
			}
			break;
		case SDL_MOUSEMOTION:
			// Moves are passed on with no button held too, so a Move may come without a Down
			// before it.
			if (e.motion.which != SDL_TOUCH_MOUSEID && mFinger < 0)
				add(InputEvent::Kind::Move, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
			break;
		case SDL_MOUSEBUTTONUP:
			// An Up goes out only if its Down did: a button pressed while a finger held the
			// pointer ends unnoticed.
			if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mMouseDown)
			{
				mMouseDown = false;
				add(InputEvent::Kind::Up, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
			}
			break;
		case SDL_FINGERDOWN:
			if (mFinger < 0 && !mMouseDown)
			{
				mFinger = static_cast<int64_t>(e.tfinger.fingerId);
				add(InputEvent::Kind::Down, Vec2(e.tfinger.x, e.tfinger.y) * size);
			}
			break;
		case SDL_FINGERMOTION:
			if (static_cast<int64_t>(e.tfinger.fingerId) == mFinger)
				add(InputEvent::Kind::Move, Vec2(e.tfinger.x, e.tfinger.y) * size);
			break;
		case SDL_FINGERUP:
			// Only the finger that began the press ends it. With mFinger back at -1, the next
			// finger down or mouse press can take over.
			if (static_cast<int64_t>(e.tfinger.fingerId) == mFinger)
			{
				mFinger = -1;
				add(InputEvent::Kind::Up, Vec2(e.tfinger.x, e.tfinger.y) * size);
			}
			break;
		default:
			break;
		}
	}
	return running;
}

void Window::Present()
{
	SDL_GL_SwapWindow(mWindow);
}

} // namespace lineup
