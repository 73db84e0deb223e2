#pragma once
// Scripted input: one event per line, "TIME go|down X Y|move X Y|up X Y"; '#' starts a comment.
#include "engine/core/Math.h"

#include <optional>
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
	int line = 0;
	std::string message;
};

/// Parses a script; events come back sorted by frame, stable for equal frames. On the first bad line,
/// nothing is returned and `error` names the line.
std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, InputScriptError& error);

class Input;
/// Delivers a script's events frame by frame.
class InputScriptPlayer
{
public:
	explicit InputScriptPlayer(std::vector<InputEvent> events) : mEvents(std::move(events)) {}
	/// Feeds every event of `frame` into `input` (after its BeginFrame).
	void Feed(int frame, Input& input);
	bool Done() const { return mNext >= mEvents.size(); }

private:
	std::vector<InputEvent> mEvents;
	size_t mNext = 0;
};

} // namespace lineup
