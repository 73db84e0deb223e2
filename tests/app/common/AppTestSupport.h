#pragma once
// Runs a command-line tool in-process and keeps what it printed; writes small content folders.
#include "support/TempFolder.h"

#include <sstream>
#include <string>
#include <vector>

namespace lineup::test {

struct ToolRun
{
	int status = -1;
	std::string out;
	std::string err;
	/// stdout split into lines (without the newlines).
	std::vector<std::string> Lines() const
	{
		std::vector<std::string> lines;
		std::istringstream in(out);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}
};

template <class Tool>
ToolRun RunTool(Tool tool, const std::vector<std::string>& args)
{
	std::ostringstream out, err;
	ToolRun r;
	r.status = tool(args, out, err);
	r.out = out.str();
	r.err = err.str();
	return r;
}

/// A playable content folder with no game components: project settings and a main scene holding
/// a floor, in `dir` under the folder.
inline void WriteTinyContent(const TempFolder& folder, const std::string& dir = "content")
{
	folder.Write(dir + "/project.json", R"({"layers": {"0": "Default", "6": "Ground"}, "fixedStep": 0.02})");
	folder.Write(dir + "/main.json", R"({
		"title": "Tiny main scene",
		"root": {
			"name": "Main",
			"children": [
				{"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
				 "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}
			]
		}
	})");
}

} // namespace lineup::test
