/*
 * Plays the campaign over and over with the bot in one world and samples the process's memory
 * after each pass, so whatever piles up shows as growth. Passes are told apart by the stored level
 * number, which has to climb by the campaign's length each time. Each pass gets a new bot and a
 * fresh loss count, while the world and its preferences carry on. The verdict compares the last
 * sample with the one after pass 1, so memory taken by loading and first play is not counted as
 * growth.
 */
#include "app/common/KitSoak.h"

#include "app/common/AppPaths.h"
#include "app/common/ArgReader.h"
#include "app/common/Bot.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/LevelPlay.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "game/level/LevelScript.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>

#include <unistd.h>
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
// mallinfo2 came with glibc 2.33; elsewhere the heap column reads "n/a". The version macros come
// from the C library's own headers, so the test has to follow an include.
#define LINEUP_HAS_MALLINFO2 1
#endif

namespace lineup {

namespace {

constexpr const char* kUsage =
	"Usage: lineup-kit soak [--content DIR] [--passes N] [--seed S] [--limit PERCENT]\n"
	"Plays the whole campaign N times over in one world with the bot and watches memory.\n"
	"\n"
	"  --content DIR    content folder (default: the build's)\n"
	"  --passes N       campaign passes (default 100); pass k is played by a bot seeded S + k - 1\n"
	"  --seed S         seed of the world and of the first pass's bot (default 1)\n"
	"  --limit PERCENT  most growth of resident memory from the end of pass 1 to the end (default 10)\n"
	"\n"
	"Exit status: 0 when every pass finished within the limit, 1 when a pass did not finish, memory\n"
	"grew more, or the content has errors, 2 for a bad argument.\n";

constexpr float kFrameTime = 1.0f / 60.0f;
// Game seconds a pass may take per level before it is given up: far beyond a slow win with retries.
constexpr double kSecondsPerLevel = 300.0;

struct Memory
{
	double residentMb = 0.0; ///< resident set, MiB
	double heapMb = -1.0;    ///< bytes handed out by malloc and not freed, MiB; < 0 where the C library cannot tell
};

Memory Sample()
{
	Memory m;
	// The second field is the resident size in pages: 25600 pages of 4096 bytes are 100 MiB. If
	// the file cannot be read, residentMb stays 0 and the growth is reported as 0.
	std::ifstream statm("/proc/self/statm");
	long total = 0, resident = 0;
	if (statm >> total >> resident)
		m.residentMb = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#ifdef LINEUP_HAS_MALLINFO2
	m.heapMb = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
#endif
	return m;
}

/// Counts the lost levels the player left (each one retried).
class CountingSink : public AnalyticsSink
{
public:
	// Won games and reports of other names are ignored. KitSoak sets the count back to 0 before
	// each pass.
	void Report(const AnalyticsReport& report) override
	{
		if (report.name == "game_finished" && !report.won)
			++lost;
	}
	int lost = 0;
};

std::string Fixed(double value, int decimals)
{
	char buffer[64];
	std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
	return buffer;
}

std::string HeapText(const Memory& m)
{
	return m.heapMb < 0.0 ? "n/a" : Fixed(m.heapMb, 1);
}

} // namespace

int KitSoak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	std::filesystem::path contentDir;
	int passes = 100;
	uint32_t seed = 1;
	double limit = 10.0;
	for (size_t i = 0; i < args.size(); ++i)
	{
		const std::string& a = args[i];
		if (a == "--help" || a == "-h" || a == "help")
		{
			out << kUsage;
			return kExitOk;
		}
		if (a != "--content" && a != "--passes" && a != "--seed" && a != "--limit")
		{
			err << "lineup-kit soak: unexpected argument '" << a << "'\n" << kUsage;
			return kExitUsage;
		}
		// Each option takes a value, so this check must come before ++i steps onto it.
		if (i + 1 >= args.size())
		{
			err << "lineup-kit soak: " << a << " needs a value\n" << kUsage;
			return kExitUsage;
		}
		const std::string& v = args[++i];
		// Stays true for --content, whose folder is checked after the loop.
		bool ok = true;
		if (a == "--content")
			contentDir = v;
		else if (a == "--passes")
			ok = ParseNumber(v, passes) && passes >= 1;
		else if (a == "--seed")
			ok = ParseNumber(v, seed);
		else
			ok = ParseNumber(v, limit) && std::isfinite(limit) && limit >= 0.0;
		// An infinite --limit is refused too, since no growth could ever exceed it.
		if (!ok)
		{
			err << "lineup-kit soak: " << a << ": expected "
				<< (a == "--passes" ? "a whole number >= 1" : a == "--seed" ? "a whole number from 0 to 4294967295" : "a percentage >= 0")
				<< ", got '" << v << "'\n";
			return kExitUsage;
		}
	}
	if (contentDir.empty())
		contentDir = DefaultContentDir();
	if (!std::filesystem::is_directory(contentDir))
	{
		err << "lineup-kit soak: no content folder '" << contentDir.string() << "'\n";
		return kExitUsage;
	}

	LoadErrors errors;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(contentDir, content, errors, err);
	if (mainScene == nullptr)
	{
		err << "lineup-kit soak: " << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << contentDir.string() << '\n';
		return kExitContentErrors;
	}
	const int levels = CampaignLength(*mainScene);
	// With no levels the goal would equal the starting number 1, and each pass would finish at
	// once without playing.
	if (levels < 1)
	{
		err << "lineup-kit soak: the main scene has no level list to play\n";
		return kExitContentErrors;
	}

	// Declared before the world, which is given its address, so that it is destroyed after it.
	CountingSink reports;
	auto world = std::make_unique<World>(content->Project(), seed);
	world->SetTemplates(&content->Library());
	world->SetLogToStderr(false);
	world->analytics().SetSink(&reports);
	// Done once; from here on the scene's own level flow moves to the next level or retries a lost
	// one.
	world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);

	out << "pass  seed        won  lost  game s   resident MiB  heap MiB\n";
	// For 20 levels this is 300 * 20 * 60 = 360000 frames, or 6000 game seconds.
	const int64_t maxFrames = std::llround(kSecondsPerLevel * levels * 60.0);
	Memory first, last;
	bool finished = true;
	for (int pass = 1; pass <= passes && finished; ++pass)
	{
		// Unsigned, so it wraps: after seed 4294967295 the next pass uses 0.
		const uint32_t botSeed = seed + static_cast<uint32_t>(pass - 1);
		Bot bot(botSeed);
		reports.lost = 0;
		const int startLevel = world->prefs().GetInt(LevelScript::kLevelKey, 1);
		// With 20 levels the goals are 21, 41, 61. They are counted from 1 and not from
		// startLevel, so the world has to begin at level 1.
		const int goal = 1 + pass * levels; // the stored level number once the pass's last level is won
		int64_t frame = 0;
		for (; frame < maxFrames && world->prefs().GetInt(LevelScript::kLevelKey, 1) < goal; ++frame)
		{
			// The bot acts between BeginFrame and Frame, so its input belongs to the frame about
			// to run.
			world->input().BeginFrame();
			bot.Act(*world);
			world->Frame(kFrameTime);
		}
		// Taken while the world is alive, so what it holds is included.
		last = Sample();
		if (pass == 1)
			first = last;
		// Read again because the loop also ends at the frame limit; reaching the goal on the very
		// last frame still counts.
		finished = world->prefs().GetInt(LevelScript::kLevelKey, 1) >= goal;
		char line[160];
		const int won = world->prefs().GetInt(LevelScript::kLevelKey, 1) - startLevel;
		std::snprintf(line, sizeof line, "%-5d %-11u %-4d %-5d %-8.0f %-13.1f %s%s\n", pass, botSeed, won, reports.lost,
			static_cast<double>(frame) / 60.0, last.residentMb, HeapText(last).c_str(), finished ? "" : "  (not finished)");
		// Flushed so that a long soak shows each pass as it ends, even through a pipe.
		out << line << std::flush;
	}
	world.reset();

	// From 200 to 215 MiB is +7.5 %. With a single pass both samples are the same and the growth
	// is 0.
	const double growth = first.residentMb > 0.0 ? (last.residentMb - first.residentMb) / first.residentMb * 100.0 : 0.0;
	out << "resident memory after pass 1: " << Fixed(first.residentMb, 1) << " MiB, at the end: " << Fixed(last.residentMb, 1) << " MiB ("
		<< (growth >= 0.0 ? "+" : "") << Fixed(growth, 1) << " %); heap in use " << HeapText(first) << " -> " << HeapText(last)
		<< " MiB\n";
	// The summary is already printed, so it appears for failed soaks too. An unfinished pass is
	// reported ahead of any growth.
	if (!finished)
	{
		err << "lineup-kit soak: a pass did not finish the campaign within " << Fixed(kSecondsPerLevel * levels, 0) << " game seconds\n";
		return kExitContentErrors;
	}
	// Growth exactly at the limit passes.
	if (growth > limit)
	{
		err << "lineup-kit soak: resident memory grew " << Fixed(growth, 1) << " % (limit " << Fixed(limit, 1) << " %)\n";
		return kExitContentErrors;
	}
	return kExitOk;
}

} // namespace lineup
