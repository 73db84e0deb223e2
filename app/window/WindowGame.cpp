#include "app/window/WindowGame.h"

#include "app/common/AppPaths.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/window/GoOnTaps.h"
#include "app/window/WindowOptions.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/InputScript.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlAudio.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace lineup {

namespace {

constexpr const char* kTool = "lineup";
constexpr float kScriptFrameTime = 1.0f / 60.0f;
/// A frame longer than this (a stall, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;

std::filesystem::path FontFile()
{
	const std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
	return std::filesystem::exists(bold) ? bold : std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

std::optional<std::string> ReadText(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary);
	if (!in)
		return std::nullopt;
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

int Usage(std::ostream& err, const std::string& message)
{
	err << kTool << ": " << message << "\n(try " << kTool << " --help)\n";
	return kExitUsage;
}

/// Everything a run owns, in the order it is torn down (world before content, GL objects before the
/// window's context).
struct Session
{
	std::unique_ptr<GameContent> content;
	std::unique_ptr<FileAnalyticsSink> analytics;
	Window window;
	std::unique_ptr<SdlAudio> audio;
	std::unique_ptr<Renderer> renderer;
	std::unique_ptr<RenderTarget> target;
	std::unique_ptr<World> world;
	DrawListBuilder builder;
	DrawList list;
	GoOnTaps taps;

	~Session()
	{
		world.reset(); // its objects refer to the content's prototypes and to the audio back end
	}
};

void FeedScript(std::optional<InputScriptPlayer>& player, int64_t frame, Session& s)
{
	if (!player)
		return;
	for (const InputEvent& e : player->Feed(frame, s.world->input()))
		s.taps.Observe(e, *s.world);
}

int RunScreenshot(const WindowOptions& o, Session& s, std::optional<InputScriptPlayer>& player, std::ostream& err)
{
	s.target = std::make_unique<RenderTarget>();
	if (!s.target->Resize(o.width, o.height))
	{
		err << kTool << ": the OpenGL driver refused a " << o.width << "x" << o.height << " framebuffer\n";
		return kExitNoDisplay;
	}
	const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));
	s.world->input().SetScreenSize(size);
	for (int frame = 0; frame < o.frames; ++frame)
	{
		s.world->input().BeginFrame();
		FeedScript(player, frame, s);
		s.world->Frame(kScriptFrameTime);
		// Every frame is built (particles live across frames); only the last is drawn.
		s.builder.Build(*s.world, size, s.list);
	}
	s.target->Bind();
	s.renderer->Draw(s.list, o.width, o.height);
	const Image image = ReadFramebuffer(o.width, o.height);
	RenderTarget::BindDefault();
	std::string error;
	if (!WritePng(o.screenshot, image, error))
	{
		err << kTool << ": " << error << '\n';
		return kExitUsage;
	}
	return kExitOk;
}

int RunInteractive(Session& s, std::optional<InputScriptPlayer>& player)
{
	using Clock = std::chrono::steady_clock;
	std::vector<InputEvent> pointer;
	Clock::time_point last = Clock::now();
	for (int64_t frame = 0;; ++frame)
	{
		const Clock::time_point start = Clock::now();
		const float dt = std::clamp(std::chrono::duration<float>(start - last).count(), 0.0f, kLongestFrame);
		last = start;

		Input& input = s.world->input();
		input.BeginFrame();
		input.SetScreenSize(s.window.Size()); // pointer positions are in window coordinates
		pointer.clear();
		const bool running = s.window.Poll(pointer);
		if (!running)
			break;
		for (const InputEvent& e : pointer)
		{
			switch (e.kind)
			{
			case InputEvent::Kind::Down: input.PointerDown(e.position); break;
			case InputEvent::Kind::Move: input.PointerMove(e.position); break;
			case InputEvent::Kind::Up: input.PointerUp(e.position); break;
			case InputEvent::Kind::Go: input.Go(); break;
			}
			s.taps.Observe(e, *s.world);
		}
		FeedScript(player, frame, s);
		s.world->Frame(frame == 0 ? kScriptFrameTime : dt);

		const Vec2 drawable = s.window.DrawableSize();
		const int width = std::max(1, static_cast<int>(drawable.x));
		const int height = std::max(1, static_cast<int>(drawable.y));
		s.builder.Build(*s.world, Vec2(static_cast<float>(width), static_cast<float>(height)), s.list);
		RenderTarget::BindDefault();
		s.renderer->Draw(s.list, width, height);
		s.window.Present();

		// Keep to the frame rate the game asked for, whether or not the display syncs.
		const int fps = s.world->time().TargetFrameRate();
		if (fps > 0)
		{
			const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
			if (Clock::now() < due)
				std::this_thread::sleep_until(due);
		}
	}
	return kExitOk;
}

} // namespace

std::string NoDisplayMessage(const std::string& reason)
{
	return std::string(kTool) + ": no display found (" + reason + "), so there is no window to play in.\n"
		"  To play without a screen, run the headless runner, which plays the same game from scripted input\n"
		"  and prints what happens: lineup-headless --help (see docs/headless.md).\n"
		"  To see a frame without a screen: lineup --screenshot frame.png --frames 120 (see docs/controls.md).\n";
}

int RunWindow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	std::string error;
	const std::optional<WindowOptions> options = ParseWindowArgs(args, error);
	if (!options)
		return Usage(err, error);
	const WindowOptions& o = *options;
	if (o.help)
	{
		out << WindowUsage();
		return kExitOk;
	}
	const bool screenshot = !o.screenshot.empty();

	const std::filesystem::path contentDir = o.contentDir.empty() ? DefaultContentDir() : o.contentDir;
	if (!std::filesystem::is_directory(contentDir))
		return Usage(err, o.contentDir.empty() ? "the content folder " + contentDir.string() + " is missing; give one with --content DIR"
											   : "--content: no folder '" + contentDir.string() + "'");
	std::optional<InputScriptPlayer> player;
	if (!o.inputFile.empty())
	{
		const std::optional<std::string> text = ReadText(o.inputFile);
		if (!text)
			return Usage(err, "--input: cannot read '" + o.inputFile.string() + "'");
		InputScriptError scriptError;
		auto events = ParseInputScript(*text, scriptError);
		if (!events)
			return Usage(err, "--input " + o.inputFile.string() + ": " + scriptError.message);
		player.emplace(std::move(*events));
	}

	Session s;
	LoadErrors errors;
	const Template* mainScene = LoadPlayableContent(contentDir, s.content, errors, err);
	if (mainScene == nullptr)
	{
		err << kTool << ": " << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << contentDir.string() << "; not started\n";
		return kExitContentErrors;
	}

	WindowSettings ws;
	ws.width = o.width;
	ws.height = o.height;
	ws.hidden = screenshot;
	ws.vsync = !screenshot;
	ws.resizable = !screenshot;
	if (!s.window.Open(ws, error))
	{
		if (screenshot)
		{
			err << kTool << ": cannot render: " << error << '\n';
			return kExitNoDisplay;
		}
		err << NoDisplayMessage(error);
		return kExitNoDisplay;
	}
	if (!screenshot && !s.window.HasDisplay())
	{
		err << NoDisplayMessage("SDL found only its \"" + s.window.VideoDriver() + "\" video driver");
		return kExitNoDisplay;
	}
	s.renderer = std::make_unique<Renderer>();
	std::string warning;
	if (!s.renderer->Init(FontFile(), error, warning))
	{
		err << kTool << ": OpenGL (" << s.window.GlDescription() << ") cannot draw the game: " << error << '\n';
		return kExitNoDisplay;
	}
	if (!warning.empty())
		err << kTool << ": " << warning << '\n';

	if (!screenshot)
	{
		s.audio = std::make_unique<SdlAudio>();
		if (!s.audio->Open(error))
		{
			err << kTool << ": " << error << "; the game runs silent\n";
			s.audio.reset();
		}
	}

	const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
	s.analytics = std::make_unique<FileAnalyticsSink>(dataDir / "analytics.jsonl");
	auto warn = [&err](const std::string& message) { err << kTool << ": warning: " << message << '\n'; };
	s.analytics->onWarning = warn;
	s.world = std::make_unique<World>(s.content->Project(), o.seed);
	s.world->SetTemplates(&s.content->Library());
	s.world->SetAudio(s.audio.get());
	s.world->prefs().onWarning = warn;
	s.world->prefs().Open(dataDir / "prefs.txt", nullptr);
	s.world->analytics().SetSink(s.analytics.get());
	s.world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);

	return screenshot ? RunScreenshot(o, s, player, err) : RunInteractive(s, player);
}

} // namespace lineup
