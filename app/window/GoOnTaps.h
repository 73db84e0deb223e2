#pragma once
// The window's go-on action: a tap on a screen that waits for one (start, passed, failed).
#include "engine/platform/InputScript.h"

#include <string>
#include <vector>

namespace lineup {

class World;

/// Which screen shows is read from the UI root's Animator (on the active object tagged "Canvas"):
/// a tap is a press and a release of the primary pointer that both happen while its current state
/// is one of `screens`; the release is then also the go-on action (Input::Go, read by the level
/// flow). Like a button, a drag that began during play is not a tap. The pointer events themselves
/// reach the game unchanged either way.
class GoOnTaps
{
public:
	/// UI state names of the screens that wait for a tap.
	std::vector<std::string> screens{"Start", "Passed", "Failed"};

	/// Looks at one pointer event of this frame (already fed to the world's input, before
	/// World::Frame); on a tap's release calls Input::Go(). Returns whether it did.
	bool Observe(const InputEvent& event, World& world);
	/// Whether the UI shows one of `screens` now.
	bool OnGoOnScreen(World& world) const;

private:
	bool mPressOnScreen = false;
};

} // namespace lineup
