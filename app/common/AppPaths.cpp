/*
 * Turns the content folder fixed at compile time into a path.
 */
#include "app/common/AppPaths.h"

namespace lineup {

std::filesystem::path DefaultContentDir()
{
	return std::filesystem::path(LINEUP_CONTENT_DIR);
}

} // namespace lineup
