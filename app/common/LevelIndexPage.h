#pragma once
// The campaign on one page: index.html with the table of `lineup-kit levels` beside each level's
// picture.
#include <filesystem>
#include <string>
#include <vector>

namespace lineup {

/// One level's row of the table, as `lineup-kit levels` prints it, and its picture's file name
/// (relative to the page).
struct LevelIndexRow
{
	int level = 0;
	std::string title;
	std::string templateName;
	std::string mode;
	std::string won;
	std::string launches;
	std::string finish;
	std::string recruits;
	std::string closest;
	std::string reason;
	std::string picture;
};

/// The page's HTML: a table of every level (each row links to its picture further down), then each
/// picture with its level's figures beside it. `summary` is the table's last line.
std::string LevelIndexHtml(const std::vector<LevelIndexRow>& rows, const std::string& summary);

/// `text` with &, <, > and " as HTML entities.
std::string EscapeHtml(const std::string& text);

} // namespace lineup
