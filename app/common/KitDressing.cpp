/*
 * Implements two subcommands that run a game script's generation step in a private, silent world
 * and print what it produced. For coins, a JSON route is read into a CoinRoute, its settings are
 * turned into a template so that the content loader checks them, and the positions of the created
 * coins come back as JSON. For bricks, the numbers from the command line are set directly on a
 * GenerationScript and its draw is printed as text. Both share the option parser, the seed rule
 * and the usage error helper, and both pass problems along as an `error` string that the command
 * function prints.
 */
#include "app/common/KitDressing.h"

#include "app/common/AppPaths.h"
#include "app/common/ArgReader.h"
#include "app/common/HeadlessRunner.h"
#include "engine/core/Decimal.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/building/CoinsCreationScript.h"
#include "game/building/GenerationScript.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace lineup {

namespace {

const char* kCoinsUsage =
	"Usage: lineup-kit coins --route FILE [--seed N]\n"
	"Runs the route dressing's coin pass and prints the accepted coin positions as JSON.\n"
	"\n"
	"  --route FILE  {\"vertices\": [[x, y, z], ..], \"navPoints\": [[x, y, z], ..], \"settings\": {..}};\n"
	"                settings are CoinsCreationScript fields by name (coinDistance, coinLines, ...)\n"
	"  --seed N      random seed, 0..4294967295 (default 1)\n"
	"\n"
	"Prints {\"coins\": [[x, y, z], ..]} in creation order.\n";

const char* kBricksUsage =
	"Usage: lineup-kit bricks --rows R --columns C --hole P --chances A,B,.. [--seed N]\n"
	"Runs the brick grid's draw and prints it, one line per row from row 0, one character per column.\n"
	"\n"
	"  --rows R          rows (0 or less: nothing)\n"
	"  --columns C       columns (0 or less: nothing); rows x columns at most 1000000\n"
	"  --hole P          percent chance of a hole\n"
	"  --chances A,B,..  percent chance of each kind, at most 10 kinds (\"\" for none)\n"
	"  --seed N          random seed, 0..4294967295 (default 1)\n"
	"\n"
	"Cells: 'o' a hole, the kind's digit, '.' no kind (above every band).\n";

// DrawBrickRows has one digit for each kind and prints a kind above 9 as '.', the same as no kind,
// so more than ten would be ambiguous.
constexpr size_t kMaxKinds = 10;
// Bounds the size of the grid; 1000 x 1000 just fits.
constexpr long long kMaxCells = 1000000;

/// `--name value` or `--name=value`; every name at most once.
bool ReadOptions(const std::vector<std::string>& args, const std::vector<std::string>& names, std::map<std::string, std::string>& out, std::string& error)
{
	for (size_t i = 0; i < args.size(); ++i)
	{
		std::string name = args[i];
		std::optional<std::string> value;
		// Splits at the first '=' only, so "--route=a=b" gives the value "a=b", and "--chances="
		// gives an empty value that still counts as given.
		if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos)
		{
			value = name.substr(eq + 1);
			name.resize(eq);
		}
		if (std::find(names.begin(), names.end(), name) == names.end())
		{
			error = "unknown argument '" + name + "'";
			return false;
		}
		if (out.contains(name))
		{
			error = name + " is given twice";
			return false;
		}
		if (!value)
		{
			if (i + 1 >= args.size())
			{
				error = name + " needs a value";
				return false;
			}
			// The next argument is taken whatever it looks like, which lets "--hole -5" through
			// but also makes "--route --seed" name a file called "--seed". Advancing `i` keeps the
			// value from being read as an option.
			value = args[++i];
		}
		out[name] = *value;
	}
	return true;
}

// Infinities and NaN are refused even if ParseNumber takes them. Use `out` only when the result is
// true.
bool ParseFloat(const std::string& text, float& out)
{
	return ParseNumber(text, out) && std::isfinite(out);
}

bool ParseSeed(const std::map<std::string, std::string>& options, uint32_t& seed, std::string& error)
{
	seed = 1;
	const auto it = options.find("--seed");
	if (it == options.end())
		return true;
	// Parsed into a wider type first, so that 4294967296 is refused instead of wrapping to 0 in
	// the cast below.
	unsigned long long value = 0;
	if (!ParseNumber(it->second, value) || value > 4294967295ull)
	{
		error = "--seed expects an integer from 0 to 4294967295, not '" + it->second + "'";
		return false;
	}
	seed = static_cast<uint32_t>(value);
	return true;
}

// Help counts only as the sole argument, so a file named "help" can still follow --route.
bool IsHelp(const std::vector<std::string>& args)
{
	return args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
}

// Returns the exit status, so a caller can report a bad argument and leave in one statement.
int Usage(std::ostream& err, const char* command, const std::string& error, const char* usage)
{
	err << "lineup-kit " << command << ": " << error << '\n' << usage;
	return kExitUsage;
}

// Appends to `out` and stops at the first bad point, leaving earlier ones in place, so `out` is of
// use only on success. An empty array is accepted.
bool ReadPoints(const nlohmann::json& j, const char* key, std::vector<Vec3>& out, std::string& error)
{
	const auto it = j.find(key);
	if (it == j.end())
	{
		error = std::string(key) + ": missing (an array of [x, y, z] points)";
		return false;
	}
	if (!it->is_array())
	{
		error = std::string(key) + ": expected an array of [x, y, z] points";
		return false;
	}
	for (size_t i = 0; i < it->size(); ++i)
	{
		const nlohmann::json& p = (*it)[i];
		bool ok = p.is_array() && p.size() == 3;
		// Testing `ok` before each step keeps p[a] from being read when the point is not an array
		// of three.
		for (size_t a = 0; ok && a < 3; ++a)
			ok = p[a].is_number() && std::isfinite(p[a].get<double>());
		if (!ok)
		{
			error = std::string(key) + "[" + std::to_string(i) + "]: expected [x, y, z] numbers";
			return false;
		}
		out.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
	}
	return true;
}

/// "kit/route: Dressing: CoinsCreationScript.coinLines: ..." becomes "settings.coinLines: ...".
std::string SettingsMessage(const LoadErrors& errors)
{
	// Several errors are joined with "; ". An error without a field gives its message alone, and a
	// field without a dot is kept whole.
	std::string text;
	for (const LoadError& e : errors.List())
	{
		std::string field = e.field;
		if (const size_t dot = field.find('.'); dot != std::string::npos)
			field = field.substr(dot + 1);
		text += (text.empty() ? "" : "; ") + (field.empty() ? e.message : "settings." + field + ": " + e.message);
	}
	return text;
}

} // namespace

std::optional<CoinRoute> ReadCoinRoute(const nlohmann::json& j, std::string& error)
{
	if (!j.is_object())
	{
		error = "expected an object with \"vertices\", \"navPoints\" and \"settings\"";
		return std::nullopt;
	}
	// Unknown keys are refused so that a misspelt "navPoint" or "setting" is reported, not
	// silently ignored.
	for (const auto& [key, value] : j.items())
		if (key != "vertices" && key != "navPoints" && key != "settings")
		{
			error = key + ": unknown key (expected vertices, navPoints, settings)";
			return std::nullopt;
		}
	CoinRoute route;
	if (!ReadPoints(j, "vertices", route.vertices, error) || !ReadPoints(j, "navPoints", route.navPoints, error))
		return std::nullopt;
	// Without this key the route keeps the empty object it starts with, and the script runs on its
	// own field values.
	if (const auto it = j.find("settings"); it != j.end())
	{
		if (!it->is_object())
		{
			error = "settings: expected an object of CoinsCreationScript fields";
			return std::nullopt;
		}
		route.settings = *it;
	}
	return route;
}

// Wraps the settings in a one-object template document and loads it through the template library,
// so field names and types are checked by the same loader that reads game content. The object is
// then instantiated, the pass is run on the route, and the coin positions are copied out before
// the world goes away.
std::optional<std::vector<Vec3>> RunCoinPass(const CoinRoute& route, uint32_t seed, std::string& error)
{
	const std::filesystem::path content = DefaultContentDir();
	LoadErrors projectErrors;
	std::optional<ProjectSettings> project = ProjectSettings::Load(content / "project.json", projectErrors);
	// The pass still runs when project.json cannot be loaded; it then uses the default project
	// settings, and the load errors are not passed on.
	if (!project)
		project = ProjectSettings::Defaults();

	ComponentRegistry registry;
	RegisterEngineComponents(registry);
	RegisterGameComponents(registry);
	TemplateLibrary library(registry, *project, content);
	// Declared outside the block below because the world ends with that block, while the library
	// it points to is still alive. Only plain positions leave it.
	std::optional<std::vector<Vec3>> result;
	{
		World world(*project, seed);
		world.SetTemplates(&library);
		world.SetLogToStderr(false);

		LoadErrors errors;
		errors.library = &library;
		// Loaded before the route's document, which refers to this template by name when the
		// settings have no coinPrefabs.
		if (library.LoadFromText("kit/coin", R"({"root": {"name": "Coin"}})", errors) == nullptr)
		{
			error = SettingsMessage(errors);
			return std::nullopt;
		}
		nlohmann::json component = route.settings;
		// The assignment below would overwrite a "type" from the file without a word, so it is
		// reported here.
		if (component.contains("type"))
		{
			error = "settings.type: not a field (the settings are CoinsCreationScript's)";
			return std::nullopt;
		}
		component["type"] = "CoinsCreationScript";
		// Fills in the marker coin only when the key is absent; a list given in the settings is
		// kept, even an empty one.
		if (!component.contains("coinPrefabs"))
			component["coinPrefabs"] = nlohmann::json::array({"kit/coin"});
		const nlohmann::json doc = {{"root", {{"name", "Dressing"}, {"components", nlohmann::json::array({component})}}}};
		const Template* dressing = library.LoadFromText("kit/route", doc.dump(), errors);
		if (dressing == nullptr)
		{
			error = SettingsMessage(errors);
			return std::nullopt;
		}
		GameObject& o = world.scene().Instantiate(*dressing, Vec3(0.0f), kIdentityQuat);
		// Dereferenced without a check because the document built above puts exactly this
		// component on the root object.
		CoinsCreationScript& pass = *o.GetComponent<CoinsCreationScript>();
		// Has to come before CreateCoins. With a coinDistance of 0 or less an empty vertex list is
		// allowed through.
		if (pass.coinDistance > 0.0f && route.vertices.empty())
		{
			error = "vertices: empty, but coin rows are on (settings.coinDistance > 0)";
			return std::nullopt;
		}
		pass.CreateCoins(route.vertices, route.navPoints);
		std::vector<Vec3> coins;
		// Entries that compare null have no transform to read and are left out, so the result can
		// be shorter than the script's list.
		for (const ObjectRef& coin : pass.CoinsList())
			if (coin != nullptr)
				coins.push_back(coin->transform().Position());
		result = std::move(coins);
	}
	return result;
}

std::vector<std::string> DrawBrickRows(int rows, int columns, float holeChance, const std::vector<float>& chances, uint32_t seed)
{
	World world(ProjectSettings::Defaults(), seed);
	world.SetLogToStderr(false);
	GenerationScript& wall = world.scene().CreateObject("Wall").AddComponent<GenerationScript>();
	wall.rowNumber = rows;
	wall.columnNumber = columns;
	wall.holeChance = holeChance;
	wall.objectChances = chances;
	wall.CreateRoad();
	std::vector<std::string> lines;
	const std::vector<int>& draw = wall.LastDraw();
	// Testing `columns` here gives no lines at all for a grid without columns, where the row count
	// alone would give blank ones.
	for (int i = 0; i < rows && columns > 0; ++i)
	{
		std::string line;
		for (int j = 0; j < columns; ++j)
		{
			// The draw is one flat list, row after row: with 5 columns, row 2 column 3 is entry 2
			// * 5 + 3 = 13. It is widened before multiplying so that a large grid cannot overflow
			// int.
			const int cell = draw[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
			line += cell == GenerationScript::kHole ? 'o' : (cell >= 0 && cell < 10 ? static_cast<char>('0' + cell) : '.');
		}
		lines.push_back(std::move(line));
	}
	return lines;
}

int KitCoins(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	if (IsHelp(args))
	{
		out << kCoinsUsage;
		return kExitOk;
	}
	std::map<std::string, std::string> options;
	std::string error;
	uint32_t seed = 1;
	// ParseSeed reads the map that ReadOptions fills, so the order matters; whichever fails first
	// leaves its message in `error`.
	if (!ReadOptions(args, {"--route", "--seed"}, options, error) || !ParseSeed(options, seed, error))
		return Usage(err, "coins", error, kCoinsUsage);
	if (!options.contains("--route"))
		return Usage(err, "coins", "--route FILE is required", kCoinsUsage);
	const std::string file = options["--route"];
	std::ifstream in(file);
	if (!in)
	{
		err << "lineup-kit coins: cannot read '" << file << "'\n";
		return kExitContentErrors;
	}
	std::stringstream text;
	text << in.rdbuf();
	// With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
	const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
	if (j.is_discarded())
	{
		err << "lineup-kit coins: " << file << ": not valid JSON\n";
		return kExitContentErrors;
	}
	std::optional<CoinRoute> route = ReadCoinRoute(j, error);
	// Stays empty when the route was refused as well as when the pass failed, so one check below
	// reports both through the shared `error`.
	std::optional<std::vector<Vec3>> coins;
	if (route)
		coins = RunCoinPass(*route, seed, error);
	if (!coins)
	{
		err << "lineup-kit coins: " << file << ": " << error << '\n';
		return kExitContentErrors;
	}
	nlohmann::json list = nlohmann::json::array();
	for (const Vec3& c : *coins)
		list.push_back({ShortestDouble(c.x), ShortestDouble(c.y), ShortestDouble(c.z)});
	out << nlohmann::json{{"coins", list}}.dump() << '\n';
	return kExitOk;
}

int KitBricks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	if (IsHelp(args))
	{
		out << kBricksUsage;
		return kExitOk;
	}
	std::map<std::string, std::string> options;
	std::string error;
	uint32_t seed = 1;
	if (!ReadOptions(args, {"--rows", "--columns", "--hole", "--chances", "--seed"}, options, error) || !ParseSeed(options, seed, error))
		return Usage(err, "bricks", error, kBricksUsage);
	// Only presence is tested: "no kinds" has to be spelled out as an empty --chances value.
	for (const char* required : {"--rows", "--columns", "--hole", "--chances"})
		if (!options.contains(required))
			return Usage(err, "bricks", std::string(required) + " is required", kBricksUsage);
	int rows = 0, columns = 0;
	if (!ParseNumber(options["--rows"], rows))
		return Usage(err, "bricks", "--rows expects an integer, not '" + options["--rows"] + "'", kBricksUsage);
	if (!ParseNumber(options["--columns"], columns))
		return Usage(err, "bricks", "--columns expects an integer, not '" + options["--columns"] + "'", kBricksUsage);
	// Widened before multiplying, since 100000 x 100000 does not fit an int. Sizes of 0 or less
	// skip the limit and print nothing.
	if (rows > 0 && columns > 0 && static_cast<long long>(rows) * columns > kMaxCells)
		return Usage(err, "bricks", "rows x columns must be at most " + std::to_string(kMaxCells), kBricksUsage);
	float hole = 0.0f;
	if (!ParseFloat(options["--hole"], hole))
		return Usage(err, "bricks", "--hole expects a number, not '" + options["--hole"] + "'", kBricksUsage);
	std::vector<float> chances;
	const std::string& list = options["--chances"];
	// An empty list skips the loop; otherwise it ends at the break after the last item. For
	// "10,20" the first round finds the comma at 2 and takes "10", and the second starts at 3,
	// finds no comma and takes "20". A trailing comma leads to one more round with an empty item.
	for (size_t start = 0; !list.empty();)
	{
		const size_t comma = list.find(',', start);
		const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
		float chance = 0.0f;
		if (!ParseFloat(item, chance) || chance < 0.0f)
			return Usage(err, "bricks", "--chances expects numbers of 0 or more separated by commas, not '" + list + "'", kBricksUsage);
		chances.push_back(chance);
		if (comma == std::string::npos)
			break;
		start = comma + 1;
	}
	if (chances.size() > kMaxKinds)
		return Usage(err, "bricks", "--chances lists at most 10 kinds (one digit each)", kBricksUsage);
	for (const std::string& line : DrawBrickRows(rows, columns, hole, chances, seed))
		out << line << '\n';
	return kExitOk;
}

} // namespace lineup
