// libFuzzer target: any bytes as the map file of `lineup-kit path`.
//
// Holds: ReadCellMapFile accepts a field or refuses it with a message; an accepted field has the
// sizes it claims, within the cell map's capacity. The whole tool is then run on the same bytes from a
// file, searching from cell (0, 0) to the last row, both ways it offers: it must end with a status
// of 0 (a way) or 1 (no way, or a file it refuses), never a crash or a usage error.
#include "app/common/KitCellMap.h"
#include "game/building/MapCreationScript.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, rewritten for each input.
const std::string& MapFile()
{
	static const std::string file = [] {
		std::string pattern = "/tmp/lineup-fuzz-map-XXXXXX";
		const int fd = ::mkstemp(pattern.data());
		if (fd < 0)
			std::abort();
		::close(fd);
		return pattern;
	}();
	return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace lineup;
	const std::string text(reinterpret_cast<const char*>(data), size);
	const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
	int lastRow = 0;
	if (!j.is_discarded())
	{
		std::string error;
		const auto field = ReadCellMapFile(j, error);
		if (!field)
		{
			if (error.empty())
				std::abort();
		}
		else
		{
			if (field->width < 1 || field->width > MapCreationScript::kMaxWidth || field->height < 1 ||
				field->height > MapCreationScript::kMaxHeight || field->cells.size() != static_cast<size_t>(field->width))
				std::abort();
			for (const auto& column : field->cells)
				if (column.size() != static_cast<size_t>(field->height))
					std::abort();
			lastRow = field->height - 1;
		}
	}

	std::ofstream(MapFile(), std::ios::binary | std::ios::trunc) << text;
	for (bool costOnly : {false, true})
	{
		std::vector<std::string> args{"--map", MapFile(), "--start", "0,0", "--endz", std::to_string(lastRow)};
		if (costOnly)
			args.push_back("--cost-only");
		std::ostringstream out, err;
		const int status = KitPath(args, out, err);
		if (status != 0 && status != 1)
			std::abort();
	}
	return 0;
}
