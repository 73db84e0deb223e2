#pragma once
// lineup: the game in a window, or rendered to a PNG file (--screenshot).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// Exit status when there is no display, or no OpenGL 3.3 context, to play on.
constexpr int kExitNoDisplay = 3;

/// The message shown when no display was found; names the headless runner and the screenshot mode.
std::string NoDisplayMessage(const std::string& reason);

/// The game in a window, one frame per call, for whoever owns the loop: the desktop's loop in
/// RunWindow, or a platform that calls back once per display frame (a browser's animation frame, a
/// phone's render callback).
class WindowGame
{
public:
	/// Reads `args` (after the program name), loads the content, opens the window, the renderer and
	/// the audio, and makes the world. Returns nullptr when there is nothing to drive: after --help,
	/// after a --screenshot run (done here), or when it cannot start; `status` is then the exit
	/// status and `err` has said why.
	static std::unique_ptr<WindowGame> Start(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int& status);
	~WindowGame();

	/// One frame after `dt` seconds of real time (the first frame counts as 1/60 s, a stall as at most
	/// 0.1 s): window events, pointer, the world's steps and updates, draw and present. False once the
	/// player asked to quit; the game is then done with.
	bool Frame(float dt);

	/// Frames per second the game asked for (0: as fast as the display allows).
	int TargetFrameRate() const;

private:
	struct Session;
	WindowGame(std::unique_ptr<Session> session, std::ostream& err);
	std::unique_ptr<Session> m_session;
	std::ostream& m_err;
};

/// Runs lineup with `args` (after the program name); messages go to `err`, --help to `out`. Returns
/// the exit status (see WindowUsage()).
int RunWindow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
