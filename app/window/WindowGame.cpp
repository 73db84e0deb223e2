#include "app/window/WindowGame.h"

#include "app/common/AppPaths.h"
#include "app/common/ContentReload.h"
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
#include "game/level/LevelScript.h"

#include <algorithm>
#include <chrono>
#include <functional>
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
	/// --reload: the content folder watched, how a world is made, and the errors of the last edit
	/// that did not load (shown over the game until a good one).
	std::unique_ptr<ContentWatch> watch;
	std::function<void()> makeWorld;
	std::vector<std::string> reloadErrors;
	/// What the command line asked for; the world factory above reads it for every new world.
	WindowOptions options;
	std::optional<InputScriptPlayer> player;
	std::vector<InputEvent> pointer;
	int64_t frame = 0;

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

/// Frames between two looks at the content folder (a quarter of a second).
constexpr int64_t kWatchFrames = 15;

/// --reload: after a change of the content folder, the running level made again from the new
/// content, or its errors printed and kept for the screen while the running level stays.
void ReloadIfChanged(Session& s, int64_t frame, std::ostream& err)
{
	if (s.watch == nullptr || frame % kWatchFrames != 0 || !s.watch->Changed())
		return;
	ContentReload reload = ReloadContent(s.watch->Dir());
	if (!reload.Ok())
	{
		PrintReloadErrors(err, kTool, reload.errors);
		s.reloadErrors = std::move(reload.errors);
		return;
	}
	const int level = LevelPlayedIn(*s.world);
	s.world.reset(); // before the content its objects were made from
	s.builder = DrawListBuilder();
	s.content = std::move(reload.content);
	s.makeWorld();
	s.world->prefs().SetInt(LevelScript::kLevelKey, level);
	s.world->scene().Instantiate(*reload.mainScene, Vec3(0.0f), kIdentityQuat);
	s.reloadErrors.clear();
	err << kTool << ": content reloaded; level " << level << " made again\n";
}

/// `text` broken at spaces into lines of at most `width` characters (a longer word stands alone).
std::vector<std::string> Wrapped(const std::string& text, size_t width)
{
	std::vector<std::string> lines(1);
	size_t at = 0;
	while (at < text.size())
	{
		const size_t space = text.find(' ', at);
		const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
		if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
			lines.emplace_back();
		lines.back() += (lines.back().empty() ? "" : " ") + word;
		at = space == std::string::npos ? text.size() : space + 1;
	}
	return lines;
}

/// The errors of the last edit over the top of the screen, wrapped to its width.
void AddReloadErrors(const std::vector<std::string>& errors, int width, DrawList& list)
{
	if (errors.empty())
		return;
	constexpr float kLine = 22.0f;
	constexpr size_t kMostLines = 12;
	std::vector<std::string> lines{"Content not reloaded: " + std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors") +
		" (the level stays)"};
	const size_t columns = std::max<size_t>(20, static_cast<size_t>(static_cast<float>(width - 16) / 9.5f));
	for (const std::string& e : errors)
		for (std::string& l : Wrapped(e, columns))
			if (lines.size() < kMostLines)
				lines.push_back(std::move(l));
	UiItem panel;
	panel.min = Vec2(0.0f);
	panel.max = Vec2(static_cast<float>(width), kLine * static_cast<float>(lines.size()) + 12.0f);
	panel.color = Color(0.35f, 0.02f, 0.05f, 0.88f);
	list.ui.push_back(panel);
	for (size_t row = 0; row < lines.size(); ++row)
	{
		UiItem item;
		item.kind = UiItem::Kind::Text;
		item.min = Vec2(8.0f, 6.0f + kLine * static_cast<float>(row));
		item.max = Vec2(static_cast<float>(width) - 8.0f, 6.0f + kLine * static_cast<float>(row + 1));
		item.text = lines[row];
		item.glyphPixels = 16.0f;
		item.color = row == 0 ? Color(1.0f, 0.85f, 0.3f, 1.0f) : Color(1.0f);
		list.ui.push_back(item);
	}
}

/// One frame of the window game: the window's events, the pointer fed to the input, the world's
/// frame of `dt` seconds of real time (its fixed steps, updates and late updates), then the frame
/// drawn and shown. False, with nothing done, once the player asked to quit.
bool RunFrame(Session& s, std::optional<InputScriptPlayer>& player, int64_t frame, float dt, std::vector<InputEvent>& pointer, std::ostream& err)
{
	pointer.clear();
	if (!s.window.Poll(pointer))
		return false;
	ReloadIfChanged(s, frame, err);
	Input& input = s.world->input();
	input.BeginFrame();
	input.SetScreenSize(s.window.Size()); // pointer positions are in window coordinates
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
	s.world->Frame(dt);

	const Vec2 drawable = s.window.DrawableSize();
	const int width = std::max(1, static_cast<int>(drawable.x));
	const int height = std::max(1, static_cast<int>(drawable.y));
	s.builder.Build(*s.world, Vec2(static_cast<float>(width), static_cast<float>(height)), s.list);
	AddReloadErrors(s.reloadErrors, width, s.list);
	RenderTarget::BindDefault();
	s.renderer->Draw(s.list, width, height);
	s.window.Present();
	return true;
}

} // namespace

std::string NoDisplayMessage(const std::string& reason)
{
	return std::string(kTool) + ": no display found (" + reason + "), so there is no window to play in.\n"
		"  To play without a screen, run the headless runner, which plays the same game from scripted input\n"
		"  and prints what happens: lineup-headless --help (see docs/headless.md).\n"
		"  To see a frame without a screen: lineup --screenshot frame.png --frames 120 (see docs/controls.md).\n";
}

struct WindowGame::Session : lineup::Session
{
};

WindowGame::WindowGame(std::unique_ptr<Session> session, std::ostream& err) : m_session(std::move(session)), m_err(err)
{
}

WindowGame::~WindowGame() = default;

std::unique_ptr<WindowGame> WindowGame::Start(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int& status)
{
	status = kExitOk;
	std::string error;
	const std::optional<WindowOptions> options = ParseWindowArgs(args, error);
	if (!options)
	{
		status = Usage(err, error);
		return nullptr;
	}
	if (options->help)
	{
		out << WindowUsage();
		return nullptr;
	}
	auto session = std::make_unique<Session>();
	Session& s = *session;
	s.options = *options;
	const WindowOptions& o = s.options;
	const bool screenshot = !o.screenshot.empty();

	const std::filesystem::path contentDir = o.contentDir.empty() ? DefaultContentDir() : o.contentDir;
	if (!std::filesystem::is_directory(contentDir))
	{
		status = Usage(err, o.contentDir.empty() ? "the content folder " + contentDir.string() + " is missing; give one with --content DIR"
												 : "--content: no folder '" + contentDir.string() + "'");
		return nullptr;
	}
	if (!o.inputFile.empty())
	{
		const std::optional<std::string> text = ReadText(o.inputFile);
		if (!text)
		{
			status = Usage(err, "--input: cannot read '" + o.inputFile.string() + "'");
			return nullptr;
		}
		InputScriptError scriptError;
		auto events = ParseInputScript(*text, scriptError);
		if (!events)
		{
			status = Usage(err, "--input " + o.inputFile.string() + ": " + scriptError.message);
			return nullptr;
		}
		s.player.emplace(std::move(*events));
	}

	LoadErrors errors;
	const Template* mainScene = LoadPlayableContent(contentDir, s.content, errors, err);
	if (mainScene == nullptr)
	{
		err << kTool << ": " << errors.Count() << (errors.Count() == 1 ? " error" : " errors") << " in " << contentDir.string() << "; not started\n";
		status = kExitContentErrors;
		return nullptr;
	}

	WindowSettings ws;
	ws.width = o.width;
	ws.height = o.height;
	ws.hidden = screenshot;
	ws.vsync = !screenshot;
	ws.gles = o.gles;
	ws.resizable = !screenshot;
	if (!s.window.Open(ws, error))
	{
		if (screenshot)
			err << kTool << ": cannot render: " << error << '\n';
		else
			err << NoDisplayMessage(error);
		status = kExitNoDisplay;
		return nullptr;
	}
	if (!screenshot && !s.window.HasDisplay())
	{
		err << NoDisplayMessage("SDL found only its \"" + s.window.VideoDriver() + "\" video driver");
		status = kExitNoDisplay;
		return nullptr;
	}
	s.renderer = std::make_unique<Renderer>();
	std::string warning;
	if (!s.renderer->Init(FontFile(), error, warning))
	{
		err << kTool << ": OpenGL (" << s.window.GlDescription() << ") cannot draw the game: " << error << '\n';
		status = kExitNoDisplay;
		return nullptr;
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
	s.makeWorld = [&s, warn, dataDir] {
		s.world = std::make_unique<World>(s.content->Project(), s.options.seed);
		s.world->SetTemplates(&s.content->Library());
		s.world->SetAudio(s.audio.get());
		s.world->prefs().onWarning = warn;
		s.world->prefs().Open(dataDir / "prefs.txt", nullptr);
		s.world->analytics().SetSink(s.analytics.get());
	};
	s.makeWorld();
	s.world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);
	if (o.reload)
		s.watch = std::make_unique<ContentWatch>(contentDir);

	if (screenshot)
	{
		status = RunScreenshot(o, s, s.player, err);
		return nullptr;
	}
	return std::unique_ptr<WindowGame>(new WindowGame(std::move(session), err));
}

bool WindowGame::Frame(float dt)
{
	Session& s = *m_session;
	const bool first = s.frame == 0;
	if (!RunFrame(s, s.player, s.frame, first ? kScriptFrameTime : std::clamp(dt, 0.0f, kLongestFrame), s.pointer, m_err))
		return false;
	++s.frame;
	return true;
}

int WindowGame::TargetFrameRate() const
{
	return m_session->world->time().TargetFrameRate();
}

int RunWindow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	int status = kExitOk;
	const std::unique_ptr<WindowGame> game = WindowGame::Start(args, out, err, status);
	if (game == nullptr)
		return status;

	// The desktop owns its loop: real frame times, one Frame each, and a wait for the frame rate the
	// game asked for, whether or not the display syncs.
	using Clock = std::chrono::steady_clock;
	Clock::time_point last = Clock::now();
	for (;;)
	{
		const Clock::time_point start = Clock::now();
		const float dt = std::chrono::duration<float>(start - last).count();
		last = start;
		if (!game->Frame(dt))
			break;
		const int fps = game->TargetFrameRate();
		if (fps > 0)
		{
			const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
			if (Clock::now() < due)
				std::this_thread::sleep_until(due);
		}
	}
	return kExitOk;
}

} // namespace lineup
