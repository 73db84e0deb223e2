// libFuzzer target: any text read as an input script, and a script that parses played into an Input.
//
// Holds: a refusal names a line that exists ("line N: ..." with 1 <= N <= the number of lines); an
// accepted script comes back sorted by frame, every frame at or after 0; playing it delivers every
// event exactly once.
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace lineup;
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	InputScriptError error;
	const auto events = ParseInputScript(text, error);
	if (!events)
	{
		const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
		if (error.line < 1 || error.line > lines || !error.message.starts_with("line " + std::to_string(error.line) + ": "))
			std::abort();
		return 0;
	}
	for (size_t i = 0; i < events->size(); ++i)
		if ((*events)[i].frame < 0 || (i > 0 && (*events)[i - 1].frame > (*events)[i].frame))
			std::abort();

	// Feed frame by frame where events are, jumping over the empty stretches between them.
	InputScriptPlayer player(*events);
	Input input;
	size_t delivered = 0;
	for (const InputEvent& e : *events)
	{
		input.BeginFrame();
		delivered += player.Feed(e.frame, input).size();
	}
	if (delivered != events->size() || !player.Done())
		std::abort();
	return 0;
}
