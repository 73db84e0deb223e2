/*
 * Turns script text into a list of input events and plays it back by frame number. The parser
 * strips comments, splits each line into words, checks them and stops at the first bad line; the
 * good events are then sorted by frame. The player keeps one index into that list and only moves
 * it forward, so each event is delivered once, and the sorting lets it stop at the first event not
 * yet due.
 */
#include "engine/platform/InputScript.h"

#include "engine/core/Decimal.h"
#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

// Longest script time accepted, seconds; keeps frame numbers far inside int.
constexpr double kMaxTime = 1.0e7;

bool ParseNumber(std::string_view token, double& out)
{
	double value = 0.0;
	// Infinity and NaN are refused here, so the callers' range checks and rounding see ordinary
	// numbers.
	if (!ParseDecimal(token, value) || !std::isfinite(value))
		return false;
	out = value;
	return true;
}

std::vector<std::string_view> SplitWords(std::string_view line)
{
	std::vector<std::string_view> words;
	size_t i = 0;
	while (i < line.size())
	{
		// Counting '\r' as a blank lets scripts with CRLF line ends parse the same way.
		while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
			++i;
		const size_t start = i;
		while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
			++i;
		if (i > start)
			words.push_back(line.substr(start, i - start));
	}
	return words;
}

} // namespace

std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text, InputScriptError& error)
{
	std::vector<InputEvent> events;
	int lineNumber = 0;
	size_t pos = 0;
	// With <=, text ending in a newline gets one more, empty pass, which is skipped; eol + 1 then
	// exceeds the size and ends the loop.
	while (pos <= text.size())
	{
		size_t eol = text.find('\n', pos);
		if (eol == std::string_view::npos)
			eol = text.size();
		std::string_view line = text.substr(pos, eol - pos);
		pos = eol + 1;
		++lineNumber;
		if (const size_t hash = line.find('#'); hash != std::string_view::npos)
			line = line.substr(0, hash);
		const std::vector<std::string_view> words = SplitWords(line);
		if (words.empty())
			continue;

		auto fail = [&](std::string what) {
			error.line = lineNumber;
			error.message = "line " + std::to_string(lineNumber) + ": " + what;
			return std::nullopt;
		};

		InputEvent ev;
		if (!ParseNumber(words[0], ev.time))
			return fail("expected a time in seconds, got '" + std::string(words[0]) + "'");
		if (ev.time < 0.0)
			return fail("time must be >= 0, got '" + std::string(words[0]) + "'");
		// Checked before the cast below: 1.0e7 s × 60 is 6.0e8 frames, which fits a 32-bit int.
		if (ev.time > kMaxTime)
			return fail("time '" + std::string(words[0]) + "' is too large");
		// Rounds to the nearest frame: 0.51 s × 60 = 30.6 gives frame 31.
		ev.frame = static_cast<int>(std::llround(ev.time * kInputScriptFrameRate));
		if (words.size() < 2)
			return fail("expected an event after the time (go, down, move or up)");

		const std::string_view kind = words[1];
		if (kind == "go")
		{
			if (words.size() != 2)
				return fail("expected 'go' with nothing after it");
			ev.kind = InputEvent::Kind::Go;
		}
		else if (kind == "down" || kind == "move" || kind == "up")
		{
			double x = 0.0, y = 0.0;
			// The word count is tested first, so the indexing after it stays in range.
			if (words.size() != 4 || !ParseNumber(words[2], x) || !ParseNumber(words[3], y))
				return fail("expected '" + std::string(kind) + " X Y'");
			// The same limit Input clamps to, so an accepted position is not altered on delivery.
			if (std::abs(x) > Input::kMaxPointerPixels || std::abs(y) > Input::kMaxPointerPixels)
				return fail("pointer position must be within -100000..100000 pixels, got '" + std::string(words[2]) + " " + std::string(words[3]) + "'");
			ev.kind = kind == "down" ? InputEvent::Kind::Down : kind == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
			ev.position = Vec2(static_cast<float>(x), static_cast<float>(y));
		}
		else
			return fail("unknown event '" + std::string(kind) + "'");
		events.push_back(ev);
	}
	// Stability matters for a down and an up in the same frame: they must arrive in script order.
	std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
	error = {};
	return events;
}

std::span<const InputEvent> InputScriptPlayer::Feed(int64_t frame, Input& input)
{
	const size_t first = mNext;
	// After frame 7, a call for frame 10 also delivers the events of 8 and 9.
	while (mNext < mEvents.size() && mEvents[mNext].frame <= frame)
	{
		const InputEvent& ev = mEvents[mNext++];
		switch (ev.kind)
		{
		case InputEvent::Kind::Go: input.Go(); break;
		case InputEvent::Kind::Down: input.PointerDown(ev.position); break;
		case InputEvent::Kind::Move: input.PointerMove(ev.position); break;
		case InputEvent::Kind::Up: input.PointerUp(ev.position); break;
		}
	}
	return std::span<const InputEvent>(mEvents.data() + first, mNext - first);
}

} // namespace lineup
