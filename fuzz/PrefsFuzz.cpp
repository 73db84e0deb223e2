// libFuzzer target: any bytes read as a preference file.
//
// Holds: Parse accepts a text or refuses it without a crash; what it accepts has only valid keys, and
// writing those values and reading them back gives the same values.
#include "engine/platform/Prefs.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace lineup;
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	const auto values = Prefs::Parse(text);
	if (!values)
		return 0;
	for (const auto& [key, value] : *values)
		if (!Prefs::IsValidKey(key))
			std::abort();
	if (Prefs::Parse(Prefs::Serialize(*values)) != values)
		std::abort();
	return 0;
}
