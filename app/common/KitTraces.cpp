/*
 * Records the headless trace of each campaign level, played by the bot and by each input script
 * named after it, one file per run. KitTraces loads the content itself only to learn the list of
 * levels; each run then goes through RunHeadless with an argument list of its own, where a stored
 * preference picks the level. The runs share one scratch data folder inside the output folder,
 * emptied before each of them. A failed run is reported and the rest still go on.
 */
#include "app/common/KitTraces.h"

#include "app/common/AppPaths.h"
#include "app/common/ArgReader.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/LevelPlay.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace lineup {

namespace {

namespace fs = std::filesystem;

const char* kUsage =
	"Usage: lineup-kit traces --out DIR [--content DIR] [--inputs DIR]... [--seconds S]\n"
	"Writes the headless trace of a bot run of every level of the campaign, and of every input script\n"
	"kept for a level, one file each, so two builds can be compared byte for byte.\n"
	"\n"
	"  --out DIR       folder for the traces: bot-NAME.jsonl, and FOLDER-NAME.jsonl for FOLDER/NAME.txt\n"
	"  --content DIR   content folder (default: the build's)\n"
	"  --inputs DIR    a folder of input scripts named after the levels (NAME.txt for levels/NAME);\n"
	"                  repeatable\n"
	"  --seconds S     real seconds of each run (default 40)\n";

// "levels/level03" gives "level03"; a name without a slash comes back whole. The result names the
// trace files and finds the scripts.
std::string BaseName(const std::string& templateName)
{
	const size_t slash = templateName.rfind('/');
	return slash == std::string::npos ? templateName : templateName.substr(slash + 1);
}

} // namespace

int KitTraces(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	fs::path outDir, contentDir;
	std::vector<fs::path> inputDirs;
	double seconds = 40.0;
	ArgReader reader(args);
	std::string error;
	while (reader.Next())
	{
		const std::string& name = reader.Name();
		if (name == "--help" || name == "-h" || name == "help")
		{
			out << kUsage;
			return kExitOk;
		}
		if (name != "--out" && name != "--content" && name != "--inputs" && name != "--seconds")
		{
			err << "lineup-kit traces: " << reader.NotAnOption() << '\n' << kUsage;
			return kExitUsage;
		}
		// Unknown names were refused above, so a value is only asked of options that take one.
		if (!reader.Value(error))
		{
			err << "lineup-kit traces: " << error << '\n';
			return kExitUsage;
		}
		const std::string& v = reader.TakenValue();
		if (name == "--out")
			outDir = v;
		else if (name == "--content")
			contentDir = v;
		else if (name == "--inputs")
		{
			if (!fs::is_directory(v))
			{
				err << "lineup-kit traces: --inputs: no folder '" << v << "'\n";
				return kExitUsage;
			}
			inputDirs.emplace_back(v);
		}
		else if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || seconds <= 0.0 || seconds > 3600.0)
		{
			err << "lineup-kit traces: " << reader.Bad("expected a number of seconds from 0 to 3600") << '\n';
			return kExitUsage;
		}
	}
	if (outDir.empty())
	{
		err << "lineup-kit traces: --out DIR is needed\n" << kUsage;
		return kExitUsage;
	}
	if (contentDir.empty())
		contentDir = DefaultContentDir();

	LoadErrors errors;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(contentDir, content, errors, err);
	if (mainScene == nullptr)
	{
		err << "lineup-kit traces: the content has errors; nothing played\n";
		return kExitContentErrors;
	}
	const std::vector<std::string> levels = CampaignLevels(*mainScene);
	if (levels.empty())
	{
		err << "lineup-kit traces: the main scene has no LevelScript with levels\n";
		return kExitContentErrors;
	}
	std::error_code ec;
	// The error code keeps this from throwing, and an existing folder is no error. If the folder
	// could not be made, the trace file fails to open and the run reports that.
	fs::create_directories(outDir, ec);
	const fs::path dataDir = outDir / "data";

	// RunHeadless takes its arguments as text. Default stream formatting keeps six significant
	// digits: 40 gives "40", 1234.567 gives "1234.57".
	std::ostringstream secondsText;
	secondsText << seconds;
	int written = 0;
	// One run: a fresh data folder so no run sees another's stored progress.
	const auto run = [&](const std::string& file, int level, std::vector<std::string> play) {
		// A folder that does not exist yet, as on the first run, is not an error.
		fs::remove_all(dataDir, ec);
		std::vector<std::string> runArgs{"--content", contentDir.string(), "--data-dir", dataDir.string(), "--pref",
			"CurrentLevelQRT=" + std::to_string(level), "--seconds", secondsText.str(), "--trace"};
		runArgs.insert(runArgs.end(), play.begin(), play.end());
		// Binary mode keeps line ends untranslated, which a byte-for-byte comparison needs; trunc
		// drops an earlier trace of the same name.
		std::ofstream trace(outDir / file, std::ios::binary | std::ios::trunc);
		std::ostringstream diagnostics;
		const int status = RunHeadless(runArgs, trace, diagnostics);
		// The stream test catches a file that did not open even if the run itself went well.
		// Diagnostics are shown only on failure.
		if (!trace || status != kExitOk)
		{
			err << "lineup-kit traces: " << file << ": the run failed (" << status << "): " << diagnostics.str();
			return false;
		}
		++written;
		return true;
	};
	bool ok = true;
	for (size_t i = 0; i < levels.size(); ++i)
	{
		// Stored level numbers start at 1, the list's indices at 0.
		const int level = static_cast<int>(i) + 1;
		const std::string name = BaseName(levels[i]);
		// The run stands left of && so that it happens even after an earlier failure; with ok
		// first, one failure would skip all later runs. A folder without a script for this level
		// is passed over silently.
		ok = run("bot-" + name + ".jsonl", level, {"--bot"}) && ok;
		for (const fs::path& dir : inputDirs)
			if (fs::is_regular_file(dir / (name + ".txt")))
				ok = run(dir.filename().string() + "-" + name + ".jsonl", level, {"--input", (dir / (name + ".txt")).string()}) && ok;
	}
	fs::remove_all(dataDir, ec);
	// Counts successful runs only, so failures show as a lower number.
	out << written << " traces of " << levels.size() << " levels in " << outDir.string() << '\n';
	return ok ? kExitOk : kExitContentErrors;
}

} // namespace lineup
