/*
 * Implements two subcommands around the cell map: KitMap runs the creation pass and prints the
 * field, and KitPath loads a field from a JSON file and searches it for the cheapest way. Both
 * read their arguments through OptionReader, build a MapCreationScript inside a CellMapSandbox and
 * return an exit status. Results go to `out` and diagnostics to `err`, except that a search
 * without a way prints its error as JSON on `out`. The JSON that KitMap prints has the keys and
 * column-first nesting that ReadCellMapFile reads.
 */
#include "app/common/KitCellMap.h"

#include "app/common/ArgReader.h"
#include "app/common/CellMapSandbox.h"
#include "app/common/HeadlessRunner.h"
#include "engine/core/Decimal.h"
#include "game/building/MapCreationScript.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace lineup {

namespace {

constexpr int v = MapCreationScript::v;

const char* kMapUsage =
	"Usage: lineup-kit map --chances C0,C1,.. [--width W] [--height H] [--seed N] [--same S0,S1,..]\n"
	"                      [--walls K,..] [--hole P] [--json]\n"
	"Runs the cell map's creation pass and prints the field.\n"
	"\n"
	"  --chances C0,C1,..  weight of each colour (colour k is the k-th entry)\n"
	"  --width W           columns, 1..100 (default 20)\n"
	"  --height H          rows, 1..1000 (default 100)\n"
	"  --seed N            random seed, 0..4294967295 (default 1)\n"
	"  --same S0,S1,..     cluster chance of each colour, percent (default 0 for every colour)\n"
	"  --walls K,..        colours whose cubes are walls (banned) instead of obstacles\n"
	"  --hole P            hole chance, percent (default 20)\n"
	"  --json              print the map file format instead of text\n"
	"\n"
	"Text: one line per row, the last row first; per column the colour (0-9, then a-z) or '.'.\n";

const char* kPathUsage =
	"Usage: lineup-kit path --map FILE --start X,Y --endz Z [--borders B] [--cost-only]\n"
	"Searches the cheapest way from a start cell to row Z or beyond on a map file and prints it as JSON.\n"
	"\n"
	"  --map FILE    {\"width\": W, \"height\": H, \"cells\": [[...], ...], \"banned\": [...]};\n"
	"                cells[x][y] is a colour or -1 (empty), banned lists the wall colours\n"
	"  --start X,Y   start column and row (inside the field)\n"
	"  --endz Z      goal row\n"
	"  --borders B   columns tried on each side of the start (default 0)\n"
	"  --cost-only   print only the cost of the way from the start column\n"
	"\n"
	"Prints {\"cost\": C, \"path\": [[x, y], ...]} (goal first, start last), or {\"error\": ...} and exits 1\n"
	"when there is no way.\n";

// Cuts the text at each comma and parses the pieces in turn. For "3,5" the first comma is at 1,
// giving "3"; the search goes on from 2, finds no comma, and "5" is the last piece. On failure
// `out` keeps the numbers read before the bad piece, so callers must not use it then.
bool ParseIntList(const std::string& text, std::vector<int>& out)
{
	out.clear();
	size_t start = 0;
	for (;;)
	{
		const size_t comma = text.find(',', start);
		int value;
		if (!ParseNumber(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start), value))
			return false;
		out.push_back(value);
		if (comma == std::string::npos)
			return true;
		start = comma + 1;
	}
}

/// Options of one subcommand: `--name value`, `--name=value` or a bare flag. Unknown names, missing
/// values and repeated options are errors.
class OptionReader
{
public:
	OptionReader(std::vector<std::string> valued, std::vector<std::string> flags) : mValued(std::move(valued)), mFlags(std::move(flags)) {}

	// Fills mValues, which the other methods read, so it must succeed before they are called. It
	// stops at the first bad argument and leaves the earlier ones stored.
	bool Read(const std::vector<std::string>& args, std::string& error)
	{
		for (size_t i = 0; i < args.size(); ++i)
		{
			std::string name = args[i];
			std::optional<std::string> value;
			// Only the first '=' splits, so --map=a=b.json gives the value "a=b.json". An argument
			// that does not start with "--" is kept whole and then refused as unknown.
			if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos)
			{
				value = name.substr(eq + 1);
				name.resize(eq);
			}
			const bool valued = std::find(mValued.begin(), mValued.end(), name) != mValued.end();
			const bool flag = std::find(mFlags.begin(), mFlags.end(), name) != mFlags.end();
			if (!valued && !flag)
			{
				error = "unknown argument '" + name + "'";
				return false;
			}
			// Tested before flags and valued options part ways, so a repeated flag is an error
			// too.
			if (mValues.contains(name))
			{
				error = name + " is given twice";
				return false;
			}
			if (flag)
			{
				if (value)
				{
					error = name + " takes no value";
					return false;
				}
				// The entry itself marks the flag as given; Has looks only for the key.
				mValues[name] = "";
				continue;
			}
			if (!value)
			{
				if (i + 1 >= args.size())
				{
					error = name + " needs a value";
					return false;
				}
				// The next argument is taken as it stands, even if it starts with a dash, which is
				// what lets "--endz -5" work. Advancing `i` keeps it from being read as an option.
				value = args[++i];
			}
			mValues[name] = *value;
		}
		return true;
	}
	bool Has(const std::string& name) const { return mValues.contains(name); }
	// Throws std::out_of_range for an option that was not given, so ask Has first or know that the
	// option is required.
	const std::string& Value(const std::string& name) const { return mValues.at(name); }
	/// An integer option within [low, high], or `fallback` when absent.
	bool Int(const std::string& name, int low, int high, int fallback, int& out, std::string& error) const
	{
		// Set before anything else, so an absent option succeeds with the fallback. The fallback
		// is not checked against the range.
		out = fallback;
		if (!Has(name))
			return true;
		if (!ParseNumber(Value(name), out) || out < low || out > high)
		{
			error = name + " expects an integer from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" + Value(name) + "'";
			return false;
		}
		return true;
	}
	// An absent option succeeds and leaves `out` untouched, so callers pass an empty vector and
	// can tell from its size that nothing was given.
	bool IntList(const std::string& name, std::vector<int>& out, std::string& error) const
	{
		if (!Has(name))
			return true;
		if (!ParseIntList(Value(name), out))
		{
			error = name + " expects integers separated by commas, not '" + Value(name) + "'";
			return false;
		}
		return true;
	}

private:
	std::vector<std::string> mValued;
	std::vector<std::string> mFlags;
	std::map<std::string, std::string> mValues;
};

bool IsHelp(const std::vector<std::string>& args)
{
	// Help counts only as the sole argument; next to others, --help reaches OptionReader and is
	// refused as unknown.
	return args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
}

int Usage(std::ostream& err, const char* command, const std::string& error, const char* usage)
{
	err << "lineup-kit " << command << ": " << error << '\n' << usage;
	return kExitUsage;
}

// Keeps each cell one character wide so that columns line up: 9 gives '9', 10 gives 'a', 35 gives
// 'z', and from 36 on all colours share '#'.
char CellChar(int colour)
{
	if (colour < 0)
		return '.';
	if (colour < 10)
		return static_cast<char>('0' + colour);
	if (colour < 36)
		return static_cast<char>('a' + colour - 10);
	return '#';
}

// Joins the errors into one line with "; " between them, each led by its field name when it has
// one.
std::string LoadMessage(const LoadErrors& errors)
{
	std::string text;
	for (const LoadError& e : errors.List())
		text += (text.empty() ? "" : "; ") + (e.field.empty() ? e.message : e.field + ": " + e.message);
	return text;
}

} // namespace

// Checks the sizes first, because the cell checks compare against them, and stops at the first
// problem with `error` naming the place. `error` is set only on failure.
std::optional<CellMapFile> ReadCellMapFile(const nlohmann::json& j, std::string& error)
{
	if (!j.is_object())
	{
		error = "expected an object with \"width\", \"height\", \"cells\" and \"banned\"";
		return std::nullopt;
	}
	// Unknown keys are refused so that a misspelt "banned" is reported; that key is optional and
	// its absence would otherwise pass unnoticed.
	for (const auto& [key, value] : j.items())
		if (key != "width" && key != "height" && key != "cells" && key != "banned")
		{
			error = "unknown key \"" + key + "\"";
			return std::nullopt;
		}
	CellMapFile f;
	auto size = [&](const char* key, int high, int& out) {
		// The key is tested first because operator[] on a const JSON object needs an existing key.
		// The number is compared as 64 bits before it is narrowed, so 4294967297 is refused and
		// does not turn into 1.
		if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<int64_t>() < 1 || j[key].get<int64_t>() > high)
		{
			error = std::string(key) + ": expected an integer from 1 to " + std::to_string(high);
			return false;
		}
		out = j[key].get<int>();
		return true;
	};
	if (!size("width", MapCreationScript::kMaxWidth, f.width) || !size("height", MapCreationScript::kMaxHeight, f.height))
		return std::nullopt;
	if (!j.contains("cells") || !j["cells"].is_array() || j["cells"].size() != static_cast<size_t>(f.width))
	{
		error = "cells: expected an array of " + std::to_string(f.width) + " columns";
		return std::nullopt;
	}
	for (int x = 0; x < f.width; ++x)
	{
		const nlohmann::json& column = j["cells"][static_cast<size_t>(x)];
		if (!column.is_array() || column.size() != static_cast<size_t>(f.height))
		{
			error = "cells[" + std::to_string(x) + "]: expected an array of " + std::to_string(f.height) + " rows";
			return std::nullopt;
		}
		// The reference stays valid while this column is filled, since the outer vector grows
		// again only on the next pass.
		std::vector<int>& out = f.cells.emplace_back();
		for (int y = 0; y < f.height; ++y)
		{
			const nlohmann::json& c = column[static_cast<size_t>(y)];
			if (!c.is_number_integer() || c.get<int64_t>() < -1 || c.get<int64_t>() > INT32_MAX)
			{
				error = "cells[" + std::to_string(x) + "][" + std::to_string(y) + "]: expected an integer colour, -1 for empty";
				return std::nullopt;
			}
			out.push_back(c.get<int>());
		}
	}
	// Without this key no colour is a wall.
	if (j.contains("banned"))
	{
		if (!j["banned"].is_array())
		{
			error = "banned: expected an array of colours";
			return std::nullopt;
		}
		for (size_t i = 0; i < j["banned"].size(); ++i)
		{
			const nlohmann::json& c = j["banned"][i];
			if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() > INT32_MAX)
			{
				error = "banned[" + std::to_string(i) + "]: expected a colour (an integer, 0 or more)";
				return std::nullopt;
			}
			f.banned.push_back(c.get<int>());
		}
	}
	return f;
}

int KitMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	if (IsHelp(args))
	{
		out << kMapUsage;
		return kExitOk;
	}
	OptionReader options({"--width", "--height", "--seed", "--chances", "--same", "--walls", "--hole"}, {"--json"});
	std::string error;
	int width, height, hole;
	std::vector<int> chances, same, walls;
	// Read has to come first, as the other calls look up what it stored. The chain stops at the
	// first failure, so `error` holds that one message.
	if (!options.Read(args, error) || !options.Int("--width", 1, MapCreationScript::kMaxWidth, 20, width, error) ||
		!options.Int("--height", 1, MapCreationScript::kMaxHeight, 100, height, error) || !options.Int("--hole", 0, 100, 20, hole, error) ||
		!options.IntList("--chances", chances, error) || !options.IntList("--same", same, error) || !options.IntList("--walls", walls, error))
		return Usage(err, "map", error, kMapUsage);
	// Parsed apart from the other numbers because the upper half of the seed range does not fit
	// the int that OptionReader::Int returns. from_chars takes no minus sign for an unsigned type,
	// and comparing `p` with the end refuses trailing text such as "12x".
	uint32_t seedValue = 1;
	if (options.Has("--seed"))
	{
		const std::string& s = options.Value("--seed");
		auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), seedValue);
		if (s.empty() || ec != std::errc() || p != s.data() + s.size())
			return Usage(err, "map", "--seed expects an integer from 0 to 4294967295, not '" + s + "'", kMapUsage);
	}
	if (chances.empty())
		return Usage(err, "map", "--chances is required (the weight of each colour)", kMapUsage);
	// Gives one zero per colour, so the list is as long as --chances. A list given by the user is
	// passed on with the length it has.
	if (!options.Has("--same"))
		same.assign(chances.size(), 0);
	// Colours are indexes into --chances: with three weights, 0 to 2 are accepted and 3 is an
	// error.
	for (int k : walls)
		if (k < 0 || k >= static_cast<int>(chances.size()))
			return Usage(err, "map", "--walls: colour " + std::to_string(k) + " is not one of the " + std::to_string(chances.size()) + " colours of --chances", kMapUsage);

	CellMapSandbox sandbox(seedValue);
	nlohmann::json prefabs = nlohmann::json::array();
	// Prefabs are added in colour order, so entry k of the list is the cube of colour k, matching
	// the order of the chances.
	for (int k = 0; k < static_cast<int>(chances.size()); ++k)
		prefabs.push_back(sandbox.CubeTemplate(k, std::find(walls.begin(), walls.end(), k) != walls.end()));
	LoadErrors errors;
	// The map comes as a plain pointer that is not freed here; it is used only while `sandbox` is
	// in scope. Null means the values were refused, and `errors` says why.
	const MapCreationScript* map = sandbox.CreateMap({{"mapWidth", width}, {"mapHeight", height}, {"cubeChances", chances},
		{"sameColorChance", same}, {"chanceOfHole", hole}, {"cubePrefabs", prefabs}}, errors);
	if (map == nullptr)
		return Usage(err, "map", LoadMessage(errors), kMapUsage);

	if (options.Has("--json"))
	{
		nlohmann::json cells = nlohmann::json::array();
		// Columns are the outer array, so a cell is cells[x][y], whereas the text output below
		// goes row by row.
		for (int x = 0; x < width; ++x)
		{
			nlohmann::json column = nlohmann::json::array();
			for (int y = 0; y < height; ++y)
				column.push_back(map->ColorAt(x, y));
			cells.push_back(std::move(column));
		}
		out << nlohmann::json{{"width", width}, {"height", height}, {"cells", std::move(cells)}, {"banned", map->BannedColors()}}.dump() << '\n';
		return kExitOk;
	}
	// One buffer serves all rows, since each pass overwrites every column.
	std::string line(static_cast<size_t>(width), ' ');
	// Counts down so that row 0 is printed at the bottom.
	for (int y = height - 1; y >= 0; --y)
	{
		for (int x = 0; x < width; ++x)
			line[static_cast<size_t>(x)] = CellChar(map->ColorAt(x, y));
		out << line << '\n';
	}
	return kExitOk;
}

// Bad arguments return kExitUsage with the usage text; an unreadable or invalid map file and a
// search without a way return kExitContentErrors without it. The start cell can be checked only
// after the file is read, because the file gives the field's size.
int KitPath(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	if (IsHelp(args))
	{
		out << kPathUsage;
		return kExitOk;
	}
	OptionReader options({"--map", "--start", "--endz", "--borders"}, {"--cost-only"});
	std::string error;
	int endZ, borders;
	std::vector<int> start;
	if (!options.Read(args, error) || !options.Int("--endz", INT32_MIN, INT32_MAX, 0, endZ, error) ||
		!options.Int("--borders", 0, MapCreationScript::kMaxWidth, 0, borders, error) || !options.IntList("--start", start, error))
		return Usage(err, "path", error, kPathUsage);
	// Needed for --endz as well: Int reports an absent option as success with 0, which would pass
	// for a real goal row.
	for (const char* required : {"--map", "--start", "--endz"})
		if (!options.Has(required))
			return Usage(err, "path", std::string(required) + " is required", kPathUsage);
	if (start.size() != 2)
		return Usage(err, "path", "--start expects a column and a row, X,Y", kPathUsage);
	if (options.Has("--cost-only") && options.Has("--borders"))
		return Usage(err, "path", "--borders has no meaning with --cost-only", kPathUsage);

	const std::string file = options.Value("--map");
	std::ifstream in(file, std::ios::binary);
	if (!in)
	{
		err << "lineup-kit path: cannot read the map file '" << file << "'\n";
		return kExitContentErrors;
	}
	std::ostringstream text;
	text << in.rdbuf();
	// With exceptions turned off, a syntax error comes back as a discarded value, which is tested
	// next.
	const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
	if (j.is_discarded())
	{
		err << "lineup-kit path: " << file << ": not valid JSON\n";
		return kExitContentErrors;
	}
	const std::optional<CellMapFile> field = ReadCellMapFile(j, error);
	if (!field)
	{
		err << "lineup-kit path: " << file << ": " << error << '\n';
		return kExitContentErrors;
	}
	const int x0 = start[0];
	const int y0 = start[1];
	if (x0 < 0 || x0 >= field->width || y0 < 0 || y0 >= field->height)
		return Usage(err, "path",
			"--start " + std::to_string(x0) + "," + std::to_string(y0) + " lies outside the " + std::to_string(field->width) + " x " +
				std::to_string(field->height) + " field",
			kPathUsage);

	CellMapSandbox sandbox;
	LoadErrors errors;
	// With generateMap off, the cells are taken from the file by the loop below, so the creation
	// lists have a single entry whatever colours the file uses.
	MapCreationScript* map = sandbox.CreateMap({{"generateMap", false}, {"mapWidth", field->width}, {"mapHeight", field->height},
		{"cubeChances", {1}}, {"sameColorChance", {0}}, {"cubePrefabs", {sandbox.CubeTemplate(0, false)}}}, errors);
	if (map == nullptr)
	{
		err << "lineup-kit path: " << LoadMessage(errors) << '\n';
		return kExitContentErrors;
	}
	for (int x = 0; x < field->width; ++x)
		for (int y = 0; y < field->height; ++y)
			map->SetCellColor(x, y, field->cells[static_cast<size_t>(x)][static_cast<size_t>(y)]);
	// Wall colours are registered before either search runs, so both searches see the same banned
	// list.
	for (int c : field->banned)
		map->AddColorToBanned(c);

	// A cell travels as one integer, column times `v` plus row: column 2, row 3 is 2 * v + 3.
	// Dividing by `v` gives the column back and the remainder gives the row, as done for the path
	// below; this holds while rows stay below `v`.
	const int startCell = x0 * v + y0;
	// Prints the failure and returns the status, so both searches can end with it. With
	// --cost-only, a goal row past the field adds a hint: a height of 100 names 99 as the last
	// row.
	auto noWay = [&] {
		std::string why = "no way from (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to row " + std::to_string(endZ);
		if (options.Has("--cost-only") && endZ >= field->height)
			why += " (the last row is " + std::to_string(field->height - 1) + ")";
		out << nlohmann::json{{"error", why}}.dump() << '\n';
		return kExitContentErrors;
	};
	if (options.Has("--cost-only"))
	{
		const std::optional<float> cost = map->FindPath(startCell, endZ);
		// Tests whether there is a result, not its value, so a way that costs 0 is still printed
		// as a cost.
		if (!cost)
			return noWay();
		out << nlohmann::json{{"cost", ShortestDouble(*cost)}}.dump() << '\n';
		return kExitOk;
	}
	const std::optional<std::vector<int>> way = map->FindThePath(startCell, endZ, borders);
	if (!way)
		return noWay();
	nlohmann::json cells = nlohmann::json::array();
	for (int c : *way)
		cells.push_back({c / v, c % v});
	// The path runs from goal to start, so its first cell is the goal reached, which may lie
	// beyond row endZ. Its cost is read from the map and therefore has to be asked for after
	// FindThePath has run.
	const int goal = way->front();
	out << nlohmann::json{{"cost", ShortestDouble(map->CostAt(goal / v, goal % v))}, {"path", std::move(cells)}}.dump() << '\n';
	return kExitOk;
}

} // namespace lineup
