/*
 * Plays the main scene for a set number of 1/60-second frames with no window, then writes one last
 * line holding the hero's fields. Arguments are parsed, content is loaded and a world is built
 * over it; each frame then passes through content reload, scripted input, the bot, the world's
 * step and the watchers, in that order. The lambdas capture the run's locals by reference, so
 * world, content, watchers and bot can be replaced in the middle of a run. A world points into the
 * content it was made from, so the content has to outlive it.
 */
#include "app/common/HeadlessRunner.h"

#include "app/common/AppPaths.h"
#include "app/common/Bot.h"
#include "app/common/CanvasWatcher.h"
#include "app/common/ContentReload.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessOptions.h"
#include "app/common/HeroWatcher.h"
#include "app/common/ObjectWatcher.h"
#include "app/common/StreamTrace.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/InputScript.h"
#include "game/level/LevelScript.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace lineup {

namespace {

constexpr const char* kTool = "lineup-headless";
constexpr float kFrameTime = 1.0f / 60.0f;

std::optional<std::string> ReadText(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary);
	if (!in)
		return std::nullopt;
	std::ostringstream text;
	text << in.rdbuf();
	// Inserting an empty buffer sets the fail bit on `text`, not on `in`, so an empty file gives
	// an empty string and not a read error.
	if (in.bad())
		return std::nullopt;
	return text.str();
}

int Usage(std::ostream& err, const std::string& message)
{
	err << kTool << ": " << message << "\n(try " << kTool << " --help)\n";
	return kExitUsage;
}

} // namespace

int RunHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	return RunHeadlessWith(args, out, err, HeadlessHooks{});
}

int RunHeadlessWith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const HeadlessHooks& hooks)
{
	std::string error;
	// On failure `error` already holds the wording, so it goes straight to Usage. Help is answered
	// before any folder is looked at.
	const std::optional<HeadlessOptions> options = ParseHeadlessArgs(args, error);
	if (!options)
		return Usage(err, error);
	if (options->help)
	{
		out << HeadlessUsage();
		return kExitOk;
	}

	const std::filesystem::path contentDir = options->contentDir.empty() ? DefaultContentDir() : options->contentDir;
	if (!std::filesystem::is_directory(contentDir))
		return Usage(err, options->contentDir.empty() ? "the content folder " + contentDir.string() + " is missing; give one with --content DIR"
													 : "--content: no folder '" + contentDir.string() + "'");

	std::optional<InputScriptPlayer> player;
	if (!options->inputFile.empty())
	{
		const std::optional<std::string> text = ReadText(options->inputFile);
		if (!text)
			return Usage(err, "--input: cannot read '" + options->inputFile.string() + "'");
		InputScriptError scriptError;
		auto events = ParseInputScript(*text, scriptError);
		if (!events)
			return Usage(err, "--input " + options->inputFile.string() + ": " + scriptError.message);
		// The script is parsed completely before content is loaded, so a bad one ends the run with
		// the usage status and no world is made.
		player.emplace(std::move(*events));
	}

	LoadErrors errors;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(contentDir, content, errors, err);
	if (mainScene == nullptr)
	{
		err << kTool << ": " << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << contentDir.string()
			<< "; not started\n";
		return kExitContentErrors;
	}

	// The sinks outlive the world, which may still report while its objects are destroyed.
	std::unique_ptr<StreamTrace> trace = options->trace ? std::make_unique<StreamTrace>(out) : nullptr;
	// Declared outside the loop because the warning and bot lambdas read it by reference; a
	// warning raised during setup therefore carries frame 0.
	int64_t frame = 0;
	auto warn = [&](const std::string& message) {
		err << kTool << ": warning: " << message << '\n';
		if (trace != nullptr)
			trace->Emit({{"frame", frame}, {"ev", "warning"}, {"text", message}});
	};
	const std::filesystem::path dataDir = options->dataDir.empty() ? DefaultDataDir() : options->dataDir;
	FileAnalyticsSink analytics(dataDir / "analytics.jsonl");
	analytics.onWarning = warn;

	// A world plays `main` from `from`; with --watch-content the content and the world are made
	// again after a good edit.
	auto makeWorld = [&](GameContent& from) {
		// Each world starts from the same seed, so a reload does not carry on the random sequence
		// of the world it replaces.
		auto w = std::make_unique<World>(from.Project(), options->seed);
		w->SetTemplates(&from.Library());
		// Set before Open, so that a warning raised while the stored values are opened already has
		// a receiver.
		w->prefs().onWarning = warn;
		w->prefs().Open(dataDir / "prefs.txt", nullptr);
		w->analytics().SetSink(&analytics);
		return w;
	};
	std::unique_ptr<World> world = makeWorld(*content);
	for (const auto& [key, value] : options->prefs)
		world->prefs().SetInt(key, value);
	world->SetTrace(trace.get()); // after the stored values given, which are not events of the run
	// Comes after the preferences and the trace are in place, so the scene's objects are made with
	// the given values set and their events can reach the trace.
	world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);
	std::unique_ptr<HeroWatcher> hero = std::make_unique<HeroWatcher>();
	// Only a run that asks for it traces more than the hero: others keep their trace byte for byte.
	auto makeObjectWatcher = [&] {
		return options->traceWatch.Empty() ? nullptr : std::make_unique<ObjectWatcher>(options->traceWatch);
	};
	std::unique_ptr<ObjectWatcher> objects = makeObjectWatcher();
	std::unique_ptr<CanvasWatcher> canvas = std::make_unique<CanvasWatcher>();
	canvas->Attach(*world);
	std::unique_ptr<Bot> bot;
	// Called once at the start and again after each reload, which replaces the bot with one that
	// starts from the same seed. Without the option, `bot` stays null, and the loop tests for
	// that.
	auto makeBot = [&] {
		if (!options->bot)
			return;
		bot = std::make_unique<Bot>(options->seed);
		if (!options->botLose.empty())
		{
			bot->loseBy = RunForecast::EndNamed(options->botLose);
			bot->loseAfter = options->botLoseAfter;
		}
		if (trace != nullptr)
			bot->onDecision = [&](const nlohmann::json& d) {
				// The decision arrives as a const reference, so it is copied before the frame
				// number and event name are added.
				nlohmann::json e = d;
				e["frame"] = frame;
				e["ev"] = "bot";
				trace->Emit(e);
			};
	};
	makeBot();
	std::unique_ptr<ContentWatch> watch = options->watchContent ? std::make_unique<ContentWatch>(contentDir) : nullptr;
	// After a change of the content folder: the running level made again from the new content, or
	// the errors, with the running level kept.
	auto reloadIfChanged = [&] {
		if (watch == nullptr || !watch->Changed())
			return;
		ContentReload reload = ReloadContent(contentDir);
		if (!reload.Ok())
		{
			PrintReloadErrors(err, kTool, reload.errors);
			if (trace != nullptr)
				trace->Emit({{"frame", frame}, {"ev", "reload"}, {"ok", false}, {"errors", reload.errors}});
			return;
		}
		// Read while the old world still exists; it is put into the new world's preferences below,
		// so the same level is played again.
		const int level = LevelPlayedIn(*world);
		// Detached first, so that destroying the old objects adds no events to the trace.
		world->SetTrace(nullptr);
		world.reset(); // before the content its objects were made from
		// Replaces the old content, which nothing may use from here on; `mainScene` is therefore
		// changed along with it.
		content = std::move(reload.content);
		mainScene = reload.mainScene;
		world = makeWorld(*content);
		// Set before the trace is attached, so it is not traced as an event of the run, and before
		// the scene is instantiated, so the level number is there when its objects are made.
		world->prefs().SetInt(LevelScript::kLevelKey, level);
		world->SetTrace(trace.get());
		if (trace != nullptr)
			trace->Emit({{"frame", frame}, {"ev", "reload"}, {"ok", true}, {"level", level}});
		world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);
		// A new watcher remembers no values, so the first frame after a reload traces the watched
		// fields again even where they did not change.
		hero = std::make_unique<HeroWatcher>();
		objects = makeObjectWatcher();
		canvas = std::make_unique<CanvasWatcher>();
		canvas->Attach(*world);
		makeBot();
		err << kTool << ": content reloaded; level " << level << " made again\n";
	};

	// Rounds to the nearest frame: 0.5 seconds gives 30 frames and 0.01 seconds (0.6 of a frame)
	// gives 1. Zero seconds runs no frame but still writes the end line.
	const int64_t frames = std::llround(options->seconds * 60.0);
	// Taken once, so each wake-up time is counted from the start: frame 59 is due one second after
	// it. A slow frame is caught up by shorter sleeps and does not delay the rest of the run.
	const auto began = std::chrono::steady_clock::now();
	for (frame = 0; frame < frames; ++frame)
	{
		reloadIfChanged();
		// Must come before the script and the bot act, and both must act before World::Frame, so
		// that the frame plays with the input meant for it.
		world->input().BeginFrame();
		if (player)
			for (const InputEvent& e : player->Feed(frame, world->input()))
				if (e.kind == InputEvent::Kind::Go && trace != nullptr)
					trace->Emit({{"frame", frame}, {"ev", "go"}});
		if (bot)
			bot->Act(*world);
		world->Frame(kFrameTime);
		canvas->Attach(*world);
		if (trace != nullptr)
		{
			hero->AfterFrame(world->scene(), frame, *trace);
			if (objects != nullptr)
				objects->AfterFrame(world->scene(), frame, *trace);
		}
		if (hooks.afterFrame)
			hooks.afterFrame(frame, *world);
		// Watching content, the run keeps to real time, so that an edit lands while it plays.
		if (watch != nullptr && hooks.realTime)
			std::this_thread::sleep_until(began + std::chrono::duration<double>(static_cast<double>(frame + 1) / 60.0));
	}

	// The frame here is the count of frames, one more than the last frame played: 3600 for 60
	// seconds, after frame 3599.
	const nlohmann::json end{{"frame", frames}, {"ev", "end"}, {"hero", HeroWatcher::Dump(HeroWatcher::FindHero(world->scene()))}};
	if (trace != nullptr)
		trace->Emit(end);
	else
		out << end.dump() << '\n';
	out.flush();
	// The world is destroyed only on return; detaching the trace now keeps the end line the last
	// one in it.
	world->SetTrace(nullptr);
	if (bot && !options->recordFile.empty())
	{
		std::ofstream record(options->recordFile, std::ios::binary | std::ios::trunc);
		record << InputScriptText(bot->Played());
		// A file that could not be opened also leaves the stream failed, so this one test covers
		// opening and writing.
		if (!record)
		{
			err << kTool << ": --record: cannot write '" << options->recordFile.string() << "'\n";
			return kExitUsage;
		}
	}
	return kExitOk;
}

} // namespace lineup
