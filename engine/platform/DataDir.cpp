#include "engine/platform/DataDir.h"

#include <cstdlib>

namespace lineup {

std::filesystem::path DefaultDataDir()
{
	// A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
	if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
		return std::filesystem::path(xdg) / "lineup";
	if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
		return std::filesystem::path(home) / ".local" / "share" / "lineup";
	return std::filesystem::path("lineup-data");
}

} // namespace lineup
