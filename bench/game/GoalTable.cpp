/*
 * Collects benchmark timings and turns them into a table of performance goals with a pass or fail
 * exit status. While the benchmarks run, ReportRuns files each accepted run under its case key, in
 * nanoseconds, and keeps error messages in a second map under the same kind of key. Finish must
 * come after the runs: it merges the rendering results from a JSON file into those maps, has
 * BuildRows look the cases up by literal key strings, then prints the rows and counts the misses.
 * The keys are the only link between a benchmark's name and its row, so renaming a benchmark
 * leaves its row unmeasured.
 */
#include "bench/game/GoalTable.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace lineup {

namespace {

// One frame at 60 fps, about 16,666,667 ns. Goals written as a share are multiplied by this: 1/16
// frame is about 1.04 ms.
constexpr double kFrameNs = 1e9 / 60.0;

// Google Benchmark gives a run's time in the unit that run was set to, so figures are brought to
// nanoseconds before they are stored or compared. 2.5 in milliseconds becomes 2.5e6.
double ToNanoseconds(double value, benchmark::TimeUnit unit)
{
	switch (unit)
	{
	case benchmark::kNanosecond:
		return value;
	case benchmark::kMicrosecond:
		return value * 1e3;
	case benchmark::kMillisecond:
		return value * 1e6;
	case benchmark::kSecond:
		return value * 1e9;
	}
	return value;
}

// The counterpart of ToNanoseconds for the unit strings in the JSON results, as a factor. Anything
// but the three units tested, "ns" included, counts as nanoseconds.
double UnitNanoseconds(const std::string& unit)
{
	if (unit == "us")
		return 1e3;
	if (unit == "ms")
		return 1e6;
	if (unit == "s")
		return 1e9;
	return 1.0;
}

// `format` must hold exactly one conversion, for a double. The result is cut at 63 characters,
// since snprintf keeps the last byte for the terminator, so longer notes are joined from several
// calls.
std::string Format(const char* format, double value)
{
	char buffer[64];
	std::snprintf(buffer, sizeof buffer, format, value);
	return buffer;
}

std::string Time(double ns)
{
	if (ns >= 1e8)
		return Format("%.0f ms", ns / 1e6);
	if (ns >= 1e6)
		return Format("%.2f ms", ns / 1e6);
	return Format("%.0f us", ns / 1e3);
}

std::string Share(double ns)
{
	return Format("%.4f", ns / kFrameNs);
}

// Built from the function name and arguments only. The suffixes the library adds for settings such
// as repetitions or real time are left out, so the literals in BuildRows need not follow those
// settings.
std::string Key(const benchmark::BenchmarkReporter::Run& run)
{
	const auto& n = run.run_name;
	return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
}

} // namespace

GoalTable::GoalTable(GoalTableOptions options) : mOptions(std::move(options)) {}

bool GoalTable::ReportContext(const Context& context)
{
	// Returning true tells the library to go on with the benchmarks. The base class prepares its
	// own output here, so this override, ReportRuns and Finalize all have to branch on the same
	// flag.
	if (mOptions.print)
	{
		std::fprintf(stderr, "Running the game benchmarks (each case: %s)...\n", "median of its repetitions");
		return true;
	}
	return ConsoleReporter::ReportContext(context);
}

void GoalTable::ReportRuns(const std::vector<Run>& runs)
{
	for (const Run& run : runs)
	{
		const std::string key = Key(run);
		// A failed run has no usable time. Its message is kept for the note of the row that looks
		// for this key.
		if (run.error_occurred)
		{
			mErrors[key] = run.error_message;
			continue;
		}
		// Single runs stand for themselves; of repetitions the fastest counts, the median is noted.
		const bool aggregate = run.run_type == Run::RT_Aggregate;
		const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
		// With five repetitions the five separate runs are skipped and only two aggregates pass.
		// "min" is not among the library's default statistics, so the benchmarks have to register
		// it under exactly this name.
		if (!single && !(aggregate && (run.aggregate_name == "min" || run.aggregate_name == "median")))
			continue;
		Figure& f = mFigures[key];
		// CPU time: the work is single-threaded, and on a shared machine wall time also counts the
		// time the process waited for a core.
		const double ns = ToNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
		// Median and fastest fill separate fields of the same entry, so they may arrive in either
		// order. Leaving here also keeps the median's counters from replacing those stored with
		// the fastest time.
		if (aggregate && run.aggregate_name == "median")
		{
			f.median = ns;
			continue;
		}
		f.nanoseconds = ns;
		for (const auto& [name, counter] : run.counters)
			f.counters[name] = counter.value;
		if (mOptions.print)
			std::fprintf(stderr, "  %-40s %s\n", key.c_str(), Time(f.nanoseconds).c_str());
	}
	if (!mOptions.print)
		ConsoleReporter::ReportRuns(runs);
}

void GoalTable::Finalize()
{
	if (!mOptions.print)
		ConsoleReporter::Finalize();
}

// The pointer leads into mFigures. BuildRows can hold several at once because it is const and adds
// nothing to the map.
const GoalTable::Figure* GoalTable::Find(const std::string& name) const
{
	auto it = mFigures.find(name);
	return it == mFigures.end() ? nullptr : &it->second;
}

void GoalTable::LoadRenderResults()
{
	if (mOptions.renderResults.empty())
		return;
	std::ifstream in(mOptions.renderResults);
	// The last argument turns exceptions off: malformed text yields a discarded value, which the
	// next test catches together with a missing "benchmarks" entry.
	nlohmann::json results = nlohmann::json::parse(in, nullptr, false);
	if (!in || results.is_discarded() || !results.contains("benchmarks"))
	{
		mRenderError = "no readable results in " + mOptions.renderResults;
		return;
	}
	if (results.contains("context") && results["context"].contains("level"))
		mRenderLevel = results["context"]["level"].get<std::string>();
	for (const auto& b : results["benchmarks"])
	{
		// Everything from the first slash on is dropped, so variants of one benchmark share a key
		// and the last one read wins.
		std::string name = b.value("run_name", b.value("name", ""));
		if (const size_t slash = name.find('/'); slash != std::string::npos)
			name.resize(slash); // "BM_DrawFrame/real_time"
		// Entries without an aggregate name pass too, which lets a file of single runs work. Other
		// aggregates, such as the mean, are skipped.
		if (b.contains("aggregate_name") && b["aggregate_name"] != "median")
			continue;
		if (b.contains("error_occurred") && b["error_occurred"].get<bool>())
		{
			mErrors["Render/" + name] = b.value("error_message", "failed");
			continue;
		}
		// The "Render/" prefix keeps these cases apart from the game's own in the shared maps. The
		// time read here is the median or a single run, and `median` stays 0, so the row gets no
		// median note.
		Figure& f = mFigures["Render/" + name];
		f.nanoseconds = b.value("cpu_time", 0.0) * UnitNanoseconds(b.value("time_unit", "ns"));
		for (const char* counter : {"drawCalls", "instances", "triangles"})
			if (b.contains(counter))
				f.counters[counter] = b[counter].get<double>();
	}
}

std::vector<GoalTable::Row> GoalTable::BuildRows() const
{
	std::vector<Row> rows;
	// Explains an absent figure: the stored error message if the case failed, otherwise that it
	// was not measured.
	auto missing = [this](const std::string& key) {
		auto it = mErrors.find(key);
		return it == mErrors.end() ? std::string("not measured") : "failed: " + it->second;
	};
	// A time against a share of the frame (0 for none).
	auto timeRow = [&](const std::string& label, const std::string& key, double maxShare, const char* goal) {
		Row r{label, "", "", goal, std::nullopt, ""};
		// A case without a goal never counts as missed, even when its figure is absent. With a
		// goal, an absent figure is a miss, so a benchmark that fails or is filtered out cannot
		// pass unnoticed.
		if (const Figure* f = Find(key))
		{
			r.value = Time(f->nanoseconds);
			r.share = Share(f->nanoseconds);
			if (maxShare > 0.0)
				r.met = f->nanoseconds <= maxShare * kFrameNs;
			if (f->median > 0.0)
				r.note = "median " + Time(f->median);
		}
		else
		{
			r.note = missing(key);
			if (maxShare > 0.0)
				r.met = false;
		}
		rows.push_back(r);
	};
	// Compares the times of two sizes of one case. The sizes passed in double each time, so linear
	// cost gives about 2.0x and quadratic cost about 4x. `met` starts as false, which makes a
	// missing figure a miss.
	auto growthRow = [&](const std::string& label, const std::string& small, const std::string& large, double limit) {
		Row r{label, "", "", Format("<= %.1fx", limit), false, ""};
		const Figure* a = Find(small);
		const Figure* b = Find(large);
		if (a != nullptr && b != nullptr && a->nanoseconds > 0.0)
		{
			const double ratio = b->nanoseconds / a->nanoseconds;
			r.value = Format("%.2fx", ratio);
			r.met = ratio <= limit;
		}
		else
			r.note = missing(a == nullptr ? small : large);
		rows.push_back(r);
	};
	// Headings travel in the same list as the cases, marked by a leading "# ". Finish tells them
	// apart by that prefix, so no case name may start with it.
	auto section = [&](const std::string& title) { rows.push_back(Row{"# " + title, "", "", "", std::nullopt, ""}); };

	// Finds the number of shipped levels by probing 1, 2, 3 and so on until a level has neither a
	// figure nor an error. A failed level still counts and gets its rows, but a gap ends the
	// search: results for 1, 2 and 4 give 2.
	int shipped = 0;
	while (Find("Frame/shipped/level:" + std::to_string(shipped + 1)) != nullptr || mErrors.count("Frame/shipped/level:" + std::to_string(shipped + 1)))
		++shipped;

	section("Simulation: one frame of game work holding one physics step");
	for (int level = 1; level <= shipped; ++level)
		timeRow("level " + std::to_string(level) + " in play, hero standing", "Frame/shipped/level:" + std::to_string(level), 1.0 / 16.0, "<= 1/16 frame");
	// Each size must be twice the one before, because the growth limits below are set against a
	// doubling.
	const int figures[] = {50, 100, 200, 400, 800, 1600};
	const int counts[] = {50, 100, 200, 400, 800};
	for (int n : figures)
		timeRow("single file, " + std::to_string(n) + " figures", "Frame/singleFile/figures:" + std::to_string(n),
			n == 200 || n == 800 ? 1.0 / 16.0 : 0.0, n == 200 || n == 800 ? "<= 1/16 frame" : "");
	// Only 200 and 800 agents carry a goal: 1/10 frame is about 1.67 ms and 1/5 frame about 3.33
	// ms. The share and the goal text are separate arguments and have to be changed together.
	for (int n : counts)
		timeRow("crowd mode, " + std::to_string(n) + " agents", "Frame/crowd/agents:" + std::to_string(n),
			n == 200 ? 1.0 / 10.0 : (n == 800 ? 1.0 / 5.0 : 0.0), n == 200 ? "<= 1/10 frame" : (n == 800 ? "<= 1/5 frame" : ""));
	timeRow("100 chasing zombies", "Frame/zombies/zombies:100", 0.0, "");
	timeRow("grid level of 20 x 100 cubes", "Frame/grid/columns:20/rows:100", 0.0, "");
	for (size_t i = 0; i + 1 < std::size(figures); ++i)
		growthRow("single file growth " + std::to_string(figures[i]) + " -> " + std::to_string(figures[i + 1]),
			"Frame/singleFile/figures:" + std::to_string(figures[i]), "Frame/singleFile/figures:" + std::to_string(figures[i + 1]), 2.1);
	for (size_t i = 0; i + 1 < std::size(counts); ++i)
		growthRow("crowd growth " + std::to_string(counts[i]) + " -> " + std::to_string(counts[i + 1]),
			"Frame/crowd/agents:" + std::to_string(counts[i]), "Frame/crowd/agents:" + std::to_string(counts[i + 1]), 2.5);

	section("The libraries as the floor: the game's and engine's own share of the frame");
	{
		// Wall time inside Bullet's step and DetourCrowd's update, summed over the timed frames of the
		// same repetition; the rest of the frame is ours.
		const std::pair<const char*, std::string> cases[] = {{"crowd mode, 200 agents", "Frame/crowd/agents:200"},
			{"crowd mode, 800 agents", "Frame/crowd/agents:800"}, {"single file, 800 figures", "Frame/singleFile/figures:800"}};
		for (const auto& [label, key] : cases)
		{
			Row r{std::string(label) + ", own share", "", "", "<= 25 %", false, ""};
			const Figure* f = Find(key);
			// Both counters are required, also for the single file case. With physics at 0.70 and
			// crowd at 0.10 the own share is 0.20, shown as "20.0 %" and within the limit.
			if (f != nullptr && f->counters.count("physicsStepShare") && f->counters.count("crowdUpdateShare"))
			{
				const double physics = f->counters.at("physicsStepShare");
				const double crowd = f->counters.at("crowdUpdateShare");
				const double own = 1.0 - physics - crowd;
				r.value = Format("%.1f %%", 100.0 * own);
				r.met = own <= 0.25;
				r.note = Format("DetourCrowd update %.1f %%", 100.0 * crowd) + Format(", Bullet step %.1f %%", 100.0 * physics);
			}
			else
				r.note = missing(key);
			rows.push_back(r);
		}
	}

	section("Play: each shipped level played by the bot, every frame of its run timed");
	{
		double busiest = 0.0;
		int busiestLevel = 0;
		for (int level = 1; level <= shipped; ++level)
		{
			const std::string key = "Play/shipped/level:" + std::to_string(level);
			Row r{"level " + std::to_string(level) + ", mean frame", "", "", "<= 1/16 frame", false, ""};
			const Figure* f = Find(key);
			// Judged by the case's meanFrameNs counter, not by its measured time, since an
			// iteration covers more than one frame.
			if (f != nullptr && f->counters.count("meanFrameNs"))
			{
				const double mean = f->counters.at("meanFrameNs");
				r.value = Time(mean);
				r.share = Share(mean);
				r.met = mean <= kFrameNs / 16.0;
				r.note = "dearest frame " + Time(f->counters.count("worstFrameNs") ? f->counters.at("worstFrameNs") : 0.0)
					+ Format(", %.0f frames", f->counters.count("frames") ? f->counters.at("frames") : 0.0);
				// The strict comparison keeps the lower level on a tie. If no level has a mean,
				// busiestLevel stays 0 and the summary row is left out. A busiest level over the
				// limit is listed as missed twice, once in its own row and once in the summary.
				if (mean > busiest)
				{
					busiest = mean;
					busiestLevel = level;
				}
			}
			else
				r.note = missing(key);
			rows.push_back(r);
		}
		if (busiestLevel > 0)
			rows.push_back(Row{"the busiest: level " + std::to_string(busiestLevel), Time(busiest), Share(busiest), "<= 1/16 frame",
				busiest <= kFrameNs / 16.0, ""});
	}

	section("Level change: the frame that replaces the level instance");
	for (int level = 1; level <= shipped; ++level)
		timeRow("level " + std::to_string(level), "LevelChange/level:" + std::to_string(level), 0.125, "<= 1/8 frame");
	// Level 0 is the stress level's key; shipped levels start at 1, so the two cannot collide.
	timeRow("stress level of 50 ground boxes", "LevelChange/level:0", 0.25, "<= 1/4 frame");

	section("Cell map");
	const Figure* smallMap = Find("CellMap/create/columns:20/rows:100");
	const Figure* fullMap = Find("CellMap/create/columns:100/rows:1000");
	{
		Row r{"create 20 x 100", "", "", "", std::nullopt, ""};
		if (smallMap != nullptr)
		{
			r.value = Time(smallMap->nanoseconds);
			// 20 x 100 is 2000 cells, and the further division by 1e3 turns nanoseconds into
			// microseconds: 4 ms gives 2.00 us per cell.
			r.note = Format("%.2f us per cell, median ", smallMap->nanoseconds / 2000.0 / 1e3) + Time(smallMap->median);
		}
		else
			r.note = missing("CellMap/create/columns:20/rows:100");
		rows.push_back(r);
	}
	{
		Row r{"create 100 x 1000 (the creation pass)", "", "", "<= 250 ms", false, ""};
		if (fullMap != nullptr)
		{
			r.value = Time(fullMap->nanoseconds);
			// 250 ms over 100,000 cells allows 2.5 us per cell.
			r.met = fullMap->nanoseconds <= 250e6;
			r.note = Format("%.2f us per cell, median ", fullMap->nanoseconds / 100000.0 / 1e3) + Time(fullMap->median);
		}
		else
			r.note = missing("CellMap/create/columns:100/rows:1000");
		rows.push_back(r);
	}
	const Figure* smallReady = Find("CellMap/ready/columns:20/rows:100");
	const Figure* fullReady = Find("CellMap/ready/columns:100/rows:1000");
	{
		// The colliders' Bullet objects are built and put in the world at the next step: the first
		// frame after the pass pays for them.
		Row r{"100 x 1000 ready to play (pass, first frame)", "", "", "<= 250 ms", false, ""};
		if (fullReady != nullptr)
		{
			r.value = Time(fullReady->nanoseconds);
			r.met = fullReady->nanoseconds <= 250e6;
			r.note = "median " + Time(fullReady->median);
			// The first frame's cost is the difference between two separately measured cases, so
			// 240 ms ready and 200 ms created are noted as 40.00 ms.
			if (fullMap != nullptr)
				r.note += ", of which the first frame (colliders into the physics world, the step) " + Time(fullReady->nanoseconds - fullMap->nanoseconds);
		}
		else
			r.note = missing("CellMap/ready/columns:100/rows:1000");
		rows.push_back(r);
	}
	{
		Row r{"ready to play, cost per cell, 100 x 1000 / 20 x 100", "", "", "<= 1.5x", false, ""};
		if (smallReady != nullptr && fullReady != nullptr && smallReady->nanoseconds > 0.0)
		{
			// Dividing each time by its cell count cancels the fiftyfold difference in size. 200
			// ms for the large map and 4 ms for the small one are both 2 us per cell, a ratio of
			// 1.00x.
			const double ratio = (fullReady->nanoseconds / 100000.0) / (smallReady->nanoseconds / 2000.0);
			r.value = Format("%.2fx", ratio);
			r.met = ratio <= 1.5;
			r.note = "20 x 100 ready in " + Time(smallReady->nanoseconds);
		}
		else
			r.note = missing(smallReady == nullptr ? "CellMap/ready/columns:20/rows:100" : "CellMap/ready/columns:100/rows:1000");
		rows.push_back(r);
	}
	{
		Row r{"creation cost per cell, 100 x 1000 / 20 x 100", "", "", "<= 2.0x", false, ""};
		// Without both figures the row stays a miss and has no note; the two creation rows above
		// carry the reason.
		if (smallMap != nullptr && fullMap != nullptr && smallMap->nanoseconds > 0.0)
		{
			const double ratio = (fullMap->nanoseconds / 100000.0) / (smallMap->nanoseconds / 2000.0);
			r.value = Format("%.2fx", ratio);
			r.met = ratio <= 2.0;
		}
		rows.push_back(r);
	}
	{
		Row r{"FindThePath, borders 2, across 100 x 1000", "", "", "<= 250 ms", false, ""};
		if (const Figure* f = Find("CellMap/findThePath/columns:100/rows:1000"))
		{
			r.value = Time(f->nanoseconds);
			r.met = f->nanoseconds <= 250e6;
			r.note = "median " + Time(f->median);
		}
		else
			r.note = missing("CellMap/findThePath/columns:100/rows:1000");
		rows.push_back(r);
	}

	section("Allocations per frame, steady state of a level in play");
	// These are the keys of the simulation section, looked up again for their allocation counters,
	// so no extra benchmark runs are needed.
	std::vector<std::pair<std::string, std::string>> frames;
	for (int level = 1; level <= shipped; ++level)
		frames.emplace_back("level " + std::to_string(level), "Frame/shipped/level:" + std::to_string(level));
	for (int n : figures)
		frames.emplace_back("single file, " + std::to_string(n) + " figures", "Frame/singleFile/figures:" + std::to_string(n));
	for (int n : counts)
		frames.emplace_back("crowd mode, " + std::to_string(n) + " agents", "Frame/crowd/agents:" + std::to_string(n));
	frames.emplace_back("100 chasing zombies", "Frame/zombies/zombies:100");
	frames.emplace_back("grid level of 20 x 100 cubes", "Frame/grid/columns:20/rows:100");
	for (const auto& [label, key] : frames)
	{
		const Figure* figure = Find(key);
		auto it = figure == nullptr ? std::map<std::string, double>::const_iterator() : figure->counters.find("allocs");
		// The null test has to come first: without a figure, `it` is a default-constructed
		// iterator that must not be compared.
		if (figure == nullptr || it == figure->counters.end())
		{
			rows.push_back(Row{label, "", "", "0", false, missing(key)});
			continue;
		}
		// The goal is exactly zero, tested on the unrounded counter. An average of 0.004 prints as
		// "0.00" and is still a miss.
		Row r{label, Format("%.2f", it->second), "", "0", it->second == 0.0, ""};
		if (auto bytes = figure->counters.find("allocBytes"); bytes != figure->counters.end() && bytes->second > 0.0)
			r.note = Format("%.0f bytes per frame", bytes->second);
		if (auto made = figure->counters.find("objectsMade"); made != figure->counters.end() && made->second > 0.0)
			r.note += Format(", %.3f objects made per frame by the level's rules", made->second);
		rows.push_back(r);
	}

	section("Window: the busiest shipped level" + (mRenderLevel.empty() ? std::string() : " (" + mRenderLevel + ")"));
	// No results file means the rendering benchmarks were not run, which is not a miss. A file
	// that was named but could not be read is one.
	if (mOptions.renderResults.empty())
		rows.push_back(Row{"rendering benchmarks", "", "", "", std::nullopt, "not run (no window build, or neither a display nor xvfb-run)"});
	else if (!mRenderError.empty())
		rows.push_back(Row{"rendering benchmarks", "", "", "", false, mRenderError});
	else
	{
		timeRow("building a frame's draw list", "Render/BM_BuildDrawList", 1.0 / 16.0, "<= 1/16 frame");
		Row r{"draw calls per frame", "", "", "< 50", false, ""};
		if (const Figure* f = Find("Render/BM_DrawFrame"); f != nullptr && f->counters.count("drawCalls"))
		{
			r.value = Format("%.0f", f->counters.at("drawCalls"));
			// The limit is strict, as its label says: 49 draw calls pass and 50 do not.
			r.met = f->counters.at("drawCalls") < 50.0;
		}
		else
			r.note = missing("Render/BM_DrawFrame");
		rows.push_back(r);
	}
	return rows;
}

int GoalTable::Finish()
{
	// Has to run before BuildRows, which reads the figures, errors and level name stored here.
	LoadRenderResults();
	const std::vector<Row> rows = BuildRows();
	std::vector<std::string> missed;
	std::string heading;
	for (const Row& r : rows)
	{
		// Each miss is listed under the part of its section title before the colon, as in
		// "Simulation: 100 chasing zombies". A title without a colon, such as "Cell map", is used
		// whole, because substr accepts npos as a length.
		if (r.name.rfind("# ", 0) == 0)
			heading = r.name.substr(2);
		else if (r.met.has_value() && !*r.met)
			missed.push_back(heading.substr(0, heading.find(':')) + ": " + r.name);
	}
	const bool allMet = missed.empty();
	// Without the table the goals do not affect the exit status.
	if (!mOptions.print)
		return 0;

	std::FILE* out = stdout;
	std::fprintf(out, "\nGame performance goals (frame = 1/60 s = 16.7 ms; CPU time of the fastest of %d repetitions, medians in\n"
		"the notes; one thread, Release)\n", mOptions.repetitions);
	// The name column is 50 wide here and 48 in the rows, which start with two spaces, so the
	// columns line up.
	std::fprintf(out, "%-50s %12s %9s %15s  %s\n", "case", "time", "of frame", "goal", "");
	for (const Row& r : rows)
	{
		if (r.name.rfind("# ", 0) == 0)
		{
			std::fprintf(out, "\n%s\n", r.name.substr(2).c_str());
			continue;
		}
		const char* status = !r.met.has_value() ? "" : (*r.met ? "ok" : "MISSED");
		std::fprintf(out, "  %-48s %12s %9s %15s  %-6s %s\n", r.name.c_str(), r.value.c_str(), r.share.c_str(), r.goal.c_str(), status,
			r.note.c_str());
	}
	if (allMet)
		std::fprintf(out, "\nEvery goal met.\n");
	else
	{
		std::fprintf(out, "\n%zu goals MISSED:\n", missed.size());
		for (const std::string& m : missed)
			std::fprintf(out, "  %s\n", m.c_str());
	}
	return allMet ? 0 : 1;
}

} // namespace lineup
