// Scripted input: the line format, its error messages, frame rounding and delivery by frame.
#include "engine/platform/InputScript.h"

#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace lineup {
namespace {

using Kind = InputEvent::Kind;

// Parses text that is expected to be valid. A failure is recorded with the parser's message but
// does not stop the test, and an empty list comes back, so callers check the size before they
// index.
std::vector<InputEvent> ParseOk(const std::string& text)
{
	InputScriptError error;
	auto events = ParseInputScript(text, error);
	EXPECT_TRUE(events.has_value()) << error.message;
	return events.value_or(std::vector<InputEvent>{});
}

TEST(InputScript, ReadsEventsCommentsAndBlankLines)
{
	const auto events = ParseOk(
		"# a tap, then a drag\n"
		"\n"
		"0 go\n"
		"  1.5\tdown 100 200   # finger on the glass\n"
		"1.6 move 140.5 -20\n"
		"1.75 up 150 210\n"
		"   \n"
		"3 go#no space needed\n");
	// The comment lines and the blank ones, including the one of spaces, give no event. The fatal
	// check keeps the indexing below within bounds.
	ASSERT_EQ(events.size(), 5u);
	// Frames are seconds times 60: 1.5 gives 90, 1.6 gives 96 and 1.75 gives 105. The time itself
	// is kept as written, not snapped to the frame, and a go event leaves its position at zero.
	const struct
	{
		Kind kind;
		int frame;
		double time;
		Vec2 position;
	} expected[] = {
		{Kind::Go, 0, 0.0, {0, 0}},
		{Kind::Down, 90, 1.5, {100, 200}},
		{Kind::Move, 96, 1.6, {140.5f, -20}},
		{Kind::Up, 105, 1.75, {150, 210}},
		{Kind::Go, 180, 3.0, {0, 0}},
	};
	for (size_t i = 0; i < events.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(events[i].kind, expected[i].kind);
		EXPECT_EQ(events[i].frame, expected[i].frame);
		EXPECT_DOUBLE_EQ(events[i].time, expected[i].time);
		EXPECT_EQ(events[i].position, expected[i].position);
	}
	// A script without events is valid and gives an empty list, not an error.
	EXPECT_TRUE(ParseOk("").empty());
	EXPECT_TRUE(ParseOk("# nothing\n\n").empty());
	EXPECT_EQ(ParseOk("2 go").size(), 1u) << "the last line needs no newline";
}

TEST(InputScript, TimeIsRoundedToTheNearestFrameAndEventsSortStably)
{
	// At 60 frames a second, 0.008 is 0.48 of a frame and rounds to 0, while 0.009 is 0.54 and
	// rounds to 1; 1.991 is 119.46 and stays at 119. Exponent notation is accepted too, so 1e1 is
	// ten seconds.
	const struct
	{
		const char* time;
		int frame;
	} cases[] = {{"0", 0}, {"0.008", 0}, {"0.009", 1}, {"1", 60}, {"1.991", 119}, {"2.5", 150}, {"1e1", 600}};
	for (const auto& c : cases)
	{
		const auto events = ParseOk(std::string(c.time) + " go\n");
		ASSERT_EQ(events.size(), 1u);
		EXPECT_EQ(events[0].frame, c.frame) << c.time;
	}
	// Out of order in the file; equal frames keep file order.
	const auto events = ParseOk("2 up 3 3\n1 down 1 1\n1.001 move 2 2\n0.5 go\n");
	// The frames in file order are 120, 60, 60 and 30, as 1.001 s is 60.06 frames. Sorted, go
	// comes first and up last, and the down stays ahead of the move that shares its frame.
	ASSERT_EQ(events.size(), 4u);
	EXPECT_EQ(events[0].kind, Kind::Go);
	EXPECT_EQ(events[1].kind, Kind::Down);
	EXPECT_EQ(events[2].kind, Kind::Move);
	EXPECT_EQ(events[1].frame, events[2].frame);
	EXPECT_EQ(events[3].kind, Kind::Up);
}

TEST(InputScript, BadLinesNameTheirLineAndTheProblem)
{
	// Line numbers count comments and blank lines, and messages quote the text as the script has
	// it. The kind of fault decides the message: a coordinate that is no finite number, such as
	// nan, gets the format message, while a number that is too big, such as 1e300, gets the range
	// message. Likewise inf is not taken as a time, but -0.5 is read as one and then refused for
	// its sign.
	const struct
	{
		const char* text;
		int line;
		const char* message;
	} cases[] = {
		{"0 go\n1 jump\n", 2, "line 2: unknown event 'jump'"},
		{"# c\n\n1 down 5\n", 3, "line 3: expected 'down X Y'"},
		{"1 down 5 6 7\n", 1, "line 1: expected 'down X Y'"},
		{"1 move x 6\n", 1, "line 1: expected 'move X Y'"},
		{"1 up 4 nan\n", 1, "line 1: expected 'up X Y'"},
		{"1 go now\n", 1, "line 1: expected 'go' with nothing after it"},
		{"soon go\n", 1, "line 1: expected a time in seconds, got 'soon'"},
		{"1s go\n", 1, "line 1: expected a time in seconds, got '1s'"},
		{"inf go\n", 1, "line 1: expected a time in seconds, got 'inf'"},
		{"0 go\n-0.5 go\n", 2, "line 2: time must be >= 0, got '-0.5'"},
		{"1e300 go\n", 1, "line 1: time '1e300' is too large"},
		{"0 go\n\n\n4   # only a time\n", 4, "line 4: expected an event after the time (go, down, move or up)"},
		{"1 GO\n", 1, "line 1: unknown event 'GO'"},
		{"1 move 1e300 1500\n", 1, "line 1: pointer position must be within -100000..100000 pixels, got '1e300 1500'"},
		{"0 go\n1 down 5 -3e38\n", 2, "line 2: pointer position must be within -100000..100000 pixels, got '5 -3e38'"},
		{"1 up 100000.5 0\n", 1, "line 1: pointer position must be within -100000..100000 pixels, got '100000.5 0'"},
	};
	for (const auto& c : cases)
	{
		// A new error for each case, so that a line or message left by the case before cannot
		// satisfy the checks.
		InputScriptError error;
		const auto events = ParseInputScript(c.text, error);
		// One bad line fails the whole script: the valid "0 go" ahead of some bad lines is not
		// returned on its own.
		EXPECT_FALSE(events.has_value()) << c.text;
		EXPECT_EQ(error.line, c.line) << c.text;
		EXPECT_EQ(error.message, c.message) << c.text;
	}
}

TEST(InputScript, PointerPositionsStayBoundedAtParseAndInTheInputLayer)
{
	const auto edge = ParseOk("1 move -100000 100000\n");
	// The limits themselves are allowed; the table of bad lines above has 100000.5 refused.
	ASSERT_EQ(edge.size(), 1u);
	EXPECT_EQ(edge[0].position, Vec2(-100000.0f, 100000.0f));

	// What a device or a bot feeds: kept within the bounds, and a coordinate that is not a number
	// keeps the last one.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// The rows depend on their order, because one Input takes them all. The fourth has no valid x
	// and keeps the -100000 left by the third; the fifth has no valid y and keeps the 20 of the
	// fourth. The kept values are ordinary numbers, so they can be compared with ==, which a NaN
	// would fail.
	const struct
	{
		Vec2 fed;
		Vec2 kept;
	} cases[] = {
		{{540.0f, 1500.0f}, {540.0f, 1500.0f}},
		{{3e38f, -3e38f}, {100000.0f, -100000.0f}},
		{{-inf, inf}, {-100000.0f, 100000.0f}},
		{{nan, 20.0f}, {-100000.0f, 20.0f}},
		{{7.0f, nan}, {7.0f, 20.0f}},
	};
	Input input;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(c.fed.x) + " " + testing::PrintToString(c.fed.y));
		input.PointerMove(c.fed);
		EXPECT_EQ(input.PointerPosition(), c.kept);
	}
	// Pressing and releasing carry a position of their own, and it is held to the same bounds as a
	// move.
	input.PointerDown({3e38f, 0.0f});
	EXPECT_EQ(input.PointerPosition(), Vec2(100000.0f, 0.0f));
	input.PointerUp({0.0f, -3e38f});
	EXPECT_EQ(input.PointerPosition(), Vec2(0.0f, -100000.0f));
}

TEST(InputScript, PlayerFeedsEachEventInItsFrame)
{
	// These times fall in frames 0, 30, 33 and 60. The loop runs on to frame 69, so an event
	// delivered a second time would show in the lists below.
	InputScriptPlayer player(ParseOk("0 go\n0.5 down 10 20\n0.55 move 30 40\n1 up 50 60\n"));
	Input input;
	std::vector<int> goFrames, downFrames, upFrames;
	for (int frame = 0; frame < 70; ++frame)
	{
		// BeginFrame comes before Feed in each frame: it drops what the last frame reported, so
		// that go, down and up show in one frame alone, and what Feed then delivers is still there
		// for the checks.
		input.BeginFrame();
		const auto fed = player.Feed(frame, input);
		for (const InputEvent& e : fed)
			EXPECT_EQ(e.frame, frame);
		if (input.GoThisFrame())
			goFrames.push_back(frame);
		if (input.PointerWentDown())
			downFrames.push_back(frame);
		if (input.PointerWentUp())
			upFrames.push_back(frame);
		// The move of 0.55 s lands here, three frames after the press: the position has changed
		// and the pointer is still down.
		if (frame == 33)
		{
			EXPECT_TRUE(input.PointerHeld());
			EXPECT_EQ(input.PointerPosition(), Vec2(30, 40));
		}
	}
	// Exact lists, so an event that came late, twice or not at all fails.
	EXPECT_EQ(goFrames, std::vector<int>{0});
	EXPECT_EQ(downFrames, std::vector<int>{30});
	EXPECT_EQ(upFrames, std::vector<int>{60});
	EXPECT_FALSE(input.PointerHeld());
	EXPECT_TRUE(player.Done());

	// Frames passed over are not lost: their events come with the next frame fed.
	InputScriptPlayer late(ParseOk("0.1 go\n0.2 down 1 2\n"));
	// The events belong to frames 6 and 12, and the first frame fed is 20. Both arrive in that one
	// call, in contrast to the loop above, where each frame was fed and an event's frame matched
	// the one passed in.
	input.BeginFrame();
	EXPECT_EQ(late.Feed(20, input).size(), 2u);
	EXPECT_TRUE(input.GoThisFrame());
	EXPECT_TRUE(input.PointerWentDown());
	EXPECT_TRUE(late.Done());
}

} // namespace
} // namespace lineup
