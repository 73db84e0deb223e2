/*
 * Builds the campaign's index page as one HTML string: a table of all levels first, then a section
 * per level with its picture and figures. Both parts walk the same rows, and the table's links
 * find the sections through ids made from the level number, so the numbers must differ. Each text
 * from a row or the summary passes through EscapeHtml; numbers and fixed markup are added as they
 * are.
 */
#include "app/common/LevelIndexPage.h"

namespace lineup {

// Works in one pass over the input, so the & of an entity it has just written is not escaped
// again: "a<b & c" becomes "a&lt;b &amp; c". Single quotes stay as they are, so attribute values
// must stand in double quotes.
std::string EscapeHtml(const std::string& text)
{
	std::string out;
	out.reserve(text.size());
	for (const char c : text)
		switch (c)
		{
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		default: out += c;
		}
	return out;
}

std::string LevelIndexHtml(const std::vector<LevelIndexRow>& rows, const std::string& summary)
{
	std::string html =
		"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Lineup: the campaign</title>\n<style>\n"
		"body { font-family: sans-serif; background: #1a1c24; color: #e8e9ec; margin: 2em; }\n"
		"table { border-collapse: collapse; }\n"
		"th, td { padding: 0.25em 0.8em; text-align: left; border-bottom: 1px solid #3a3d48; vertical-align: top; }\n"
		"a { color: #7cc4ff; }\n"
		".lost { color: #ff6b7a; }\n"
		"section { display: flex; gap: 2em; margin: 2em 0; align-items: flex-start; }\n"
		"section img { max-height: 90vh; }\n"
		"</style>\n</head>\n<body>\n<h1>The campaign</h1>\n"
		"<p>Each level as built, seen from above, with the bot's first play drawn on it. The table is the one "
		"<code>lineup-kit levels</code> prints.</p>\n<table>\n<tr><th>level</th><th>title</th><th>template</th><th>mode</th>"
		"<th>won</th><th>launches</th><th>finish</th><th>recruits</th><th>closest</th><th>reason</th></tr>\n";
	for (const LevelIndexRow& r : rows)
	{
		// A lone "-" means no loss; other text, even an empty one, marks the row as lost.
		const bool lost = r.reason != "-";
		html += std::string("<tr") + (lost ? " class=\"lost\"" : "") + "><td><a href=\"#level-" + std::to_string(r.level) + "\">" +
				std::to_string(r.level) + "</a></td><td>" + EscapeHtml(r.title) + "</td><td>" + EscapeHtml(r.templateName) + "</td><td>" +
				EscapeHtml(r.mode) + "</td><td>" + EscapeHtml(r.won) + "</td><td>" + EscapeHtml(r.launches) + "</td><td>" + EscapeHtml(r.finish) +
				"</td><td>" + EscapeHtml(r.recruits) + "</td><td>" + EscapeHtml(r.closest) + "</td><td>" + EscapeHtml(r.reason) + "</td></tr>\n";
	}
	html += "</table>\n<p>" + EscapeHtml(summary) + "</p>\n";
	for (const LevelIndexRow& r : rows)
	{
		const std::string picture = EscapeHtml(r.picture);
		html += "<section id=\"level-" + std::to_string(r.level) + "\">\n<a href=\"" + picture + "\"><img src=\"" + picture + "\" alt=\"Level " +
				std::to_string(r.level) + ", " + EscapeHtml(r.title) + ", from above\"></a>\n<table>\n";
		// Points at the row's strings instead of copying them, valid within this turn of the loop.
		// The order follows the table's columns; the level is a number and is written separately.
		const std::pair<const char*, const std::string*> cells[] = {{"title", &r.title}, {"template", &r.templateName}, {"mode", &r.mode},
			{"won", &r.won}, {"launches", &r.launches}, {"finish", &r.finish}, {"recruits", &r.recruits}, {"closest", &r.closest},
			{"reason", &r.reason}};
		html += "<tr><th>level</th><td>" + std::to_string(r.level) + "</td></tr>\n";
		for (const auto& [name, value] : cells)
			html += std::string("<tr><th>") + name + "</th><td>" + EscapeHtml(*value) + "</td></tr>\n";
		html += "</table>\n</section>\n";
	}
	html += "</body>\n</html>\n";
	return html;
}

} // namespace lineup
