/*
 * Dispatches the lineup-kit command line: the first argument is looked up in a table of
 * subcommands, and the remaining arguments go to the matching function, whose return value becomes
 * the exit status. The usage text is printed from the same table, so an entry added there is both
 * runnable and listed. Help that was asked for goes to `out`, while a missing or unknown command
 * puts the same text on `err`. The check subcommand lives here too and reports the errors
 * collected while loading a content folder.
 */
#include "app/common/KitCommands.h"

#include "app/common/AppPaths.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCellMap.h"
#include "app/common/KitDressing.h"
#include "app/common/KitLevels.h"
#include "app/common/KitPreview.h"
#include "app/common/KitSoak.h"
#include "app/common/KitTraces.h"

#include <filesystem>

namespace lineup {

namespace {

void PrintUsage(std::ostream& to)
{
	to << "Usage: lineup-kit COMMAND [ARGS]\n"
		  "Content tools.\n\n";
	for (const KitCommand& c : KitCommands())
	{
		std::string line = std::string("  ") + c.name + " " + c.arguments;
		// Summaries start at column 20, or two spaces after a longer entry: "  map [OPTIONS]" has
		// 15 characters and grows to 20, while the 26 characters of the preview entry grow to 28.
		line.resize(std::max<size_t>(line.size() + 2, 20), ' ');
		to << line << c.summary << '\n';
	}
	to << "  help                this text\n";
}

bool IsHelp(const std::string& arg)
{
	return arg == "help" || arg == "--help" || arg == "-h";
}

} // namespace

const std::vector<KitCommand>& KitCommands()
{
	// Built on the first call and kept until the program ends, so the returned reference stays
	// valid. RunKit tests for help before it searches here, so an entry named "help" could not be
	// reached.
	static const std::vector<KitCommand> commands{
		{"check", "[DIR]", "load project.json and every template of a content folder (default: the build's) and list every error",
			&KitCheck},
		{"map", "[OPTIONS]", "run the cell map's creation pass (--chances C0,C1,.. ...) and print the field as text or --json", &KitMap},
		{"path", "[OPTIONS]", "search a map file's cheapest way (--map FILE --start X,Y --endz Z ...) and print it as JSON", &KitPath},
		{"coins", "[OPTIONS]", "run the route dressing's coin pass on a route file (--route FILE ...) and print the coins as JSON", &KitCoins},
		{"bricks", "[OPTIONS]", "run the brick grid's draw (--rows R --columns C --hole P --chances A,B,..) and print the grid", &KitBricks},
		{"levels", "[OPTIONS]", "play every level of the campaign with the bot (--seeds K, --level N, --input FILE) and print a table",
			&KitLevels},
		{"preview", "LEVEL --png FILE", "draw a level from above as built, with a legend and a scale bar (--bot: with the bot's run)",
			&KitPreview},
		{"soak", "[OPTIONS]", "play the whole campaign over and over in one world with the bot (--passes N) and check memory", &KitSoak},
		{"traces", "--out DIR [OPTIONS]", "write the trace of every level played by the bot and by each kept input script (--inputs DIR)",
			&KitTraces},
	};
	return commands;
}

int RunKit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	if (args.empty())
	{
		err << "lineup-kit: no command given\n";
		PrintUsage(err);
		return kExitUsage;
	}
	if (IsHelp(args[0]))
	{
		PrintUsage(out);
		return kExitOk;
	}
	for (const KitCommand& c : KitCommands())
		if (args[0] == c.name)
			return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
	err << "lineup-kit: unknown command '" << args[0] << "'\n";
	PrintUsage(err);
	return kExitUsage;
}

int KitCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	const char* usage = "Usage: lineup-kit check [DIR]\n";
	if (args.size() == 1 && IsHelp(args[0]))
	{
		out << usage;
		return kExitOk;
	}
	// A leading "-" is refused as an unknown option, so a folder with such a name has to be
	// written as "./-name".
	if (args.size() > 1 || (args.size() == 1 && args[0].starts_with("-")))
	{
		err << "lineup-kit check: unexpected argument '" << args.back() << "'\n" << usage;
		return kExitUsage;
	}
	const std::filesystem::path dir = args.empty() ? DefaultContentDir() : std::filesystem::path(args[0]);
	if (!std::filesystem::is_directory(dir))
	{
		err << "lineup-kit check: no content folder '" << dir.string() << "'\n";
		return kExitUsage;
	}

	LoadErrors errors;
	std::unique_ptr<GameContent> content = GameContent::Load(dir, errors);
	for (const LoadError& e : errors.List())
		out << e.ToString() << '\n';
	// A null content means the project file was unusable; the count is then 0 and the closing line
	// says why.
	const size_t templates = content == nullptr ? 0 : content->TemplateCount();
	out << templates << (templates == 1 ? " template, " : " templates, ") << errors.Count() << (errors.Count() == 1 ? " error" : " errors");
	if (content == nullptr)
		out << " (project.json unusable; templates not checked)";
	out << '\n';
	// The status follows the error list alone, so a folder without templates still passes if
	// nothing was reported.
	return errors.Empty() ? kExitOk : kExitContentErrors;
}

} // namespace lineup
