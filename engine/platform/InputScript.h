#pragma once
// Scripted input, one event per line:
//   TIME go | TIME down X Y | TIME move X Y | TIME up X Y
// TIME: real seconds from the start (finite, >= 0), delivered in frame round(TIME × 60); X, Y: pointer
// position in pixels, each within ±Input::kMaxPointerPixels. '#' starts a comment (also after an event); blank lines are ignored.
#include "engine/core/Math.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lineup {

struct InputEvent
{
	enum class Kind
	{
		Go,
		Down,
		Move,
		Up
	};
	int frame = 0; ///< round(TIME × 60)
	Kind kind = Kind::Go;
	Vec2 position{0.0f};
	double time = 0.0;
};

struct InputScriptError
{
	int line = 0;         ///< 1-based
	std::string message;  ///< "line 3: expected 'down X Y'"
};

/// Frames per real second of scripted time.
constexpr int kInputScriptFrameRate = 60;

/// Parses a script; events come back sorted by frame, stable for equal frames. On the first bad line,
/// nothing is returned and `error` names the line and what is wrong.
std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, InputScriptError& error);

class Input;
/// Delivers a script's events frame by frame.
class InputScriptPlayer
{
public:
	explicit InputScriptPlayer(std::vector<InputEvent> events) : mEvents(std::move(events)) {}
	/// Feeds every event due by `frame` (frames passed over included) into `input`, which has had its
	/// BeginFrame; returns the events fed, valid until the next call.
	std::span<const InputEvent> Feed(int64_t frame, Input& input);
	bool Done() const { return mNext >= mEvents.size(); }

private:
	std::vector<InputEvent> mEvents;
	size_t mNext = 0;
};

} // namespace lineup
