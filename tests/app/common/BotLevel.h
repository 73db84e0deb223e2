#pragma once
// #include "app/common/BotLevel.h" (tests/ is on the include path).
// One small level, written in the test, played through the project's main scene by the bot (or by
// hand through the input), frame by frame at 60 frames a second.
//
//   BotLevel level(R"({"root": {"name": "L", "children": [ ...ground, player, people, finish... ]}})");
//   level.RunUntil([&] { return level.Hero()->currentPower == 2; }, 5.0f);
#include "app/common/Bot.h"
#include "app/common/GameContent.h"
#include "app/common/LevelPlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"
#include "scenarios/support/LevelRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace lineup::test {

/// Ground, the player and a finish as level children, for level texts built in tests.
inline std::string Ground(float x, float z0, float z1, float width, float top = 0.0f)
{
	return R"({"template": "templates/ground", "position": [)" + std::to_string(x) + ", " + std::to_string(top - 0.5f) + ", "
		+ std::to_string((z0 + z1) * 0.5f) + R"(], "scale": [)" + std::to_string(width) + ", 1, " + std::to_string(z1 - z0) + "]}";
}

class BotLevel
{
public:
	/// `level` is the text of a level template ("title", "description" and a root); it becomes the
	/// campaign's only level in a copy of the repository's content.
	explicit BotLevel(const std::string& level, uint32_t seed = 1) : bot(seed)
	{
		const std::filesystem::path dir = scenario::ContentWith(folder, {{"levels/test", level}}, {"levels/test"});
		LoadErrors errors;
		content = GameContent::Load(dir, errors);
		if (content == nullptr || !errors.Empty())
		{
			ADD_FAILURE() << "the test level does not load: " << errors.ToString();
			return;
		}
		mainScene = content->Library().Load(content->Project().mainScene, errors);
		world = std::make_unique<World>(content->Project(), seed);
		world->SetTemplates(&content->Library());
		world->SetLogToStderr(false);
	}
	~BotLevel() { world.reset(); }

	/// Creates the main scene (the level with it); call once.
	void Start()
	{
		if (world != nullptr && mainScene != nullptr)
			world->scene().Instantiate(*mainScene, Vec3(0.0f), kIdentityQuat);
	}
	/// One frame with the bot's input.
	void Frame()
	{
		world->input().BeginFrame();
		bot.Act(*world);
		world->Frame(1.0f / 60.0f);
	}
	/// Frames until `done` holds after one (true) or `seconds` of frames have run (false).
	bool RunUntil(const std::function<bool()>& done, float seconds)
	{
		for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f)
		{
			Frame();
			if (done())
				return true;
		}
		return false;
	}
	/// The whole level as lineup-kit levels plays it, with `bot` (do not call Start first).
	LevelReport Play(double seconds = 60.0)
	{
		LevelPlayOptions options;
		options.maxSeconds = seconds;
		options.bot = &bot;
		return PlayLevel(*world, *mainScene, options);
	}

	MainScript* Hero() const
	{
		GameObject* ball = world->scene().FindWithTag(tags::Ball());
		return ball == nullptr ? nullptr : ball->GetComponent<MainScript>();
	}
	/// An object of the level instance by its path from the level root ("Person1").
	GameObject* Find(const std::string& path) const
	{
		GameObject* root = world->scene().FindRoot("Test");
		return root == nullptr ? nullptr : root->FindByPath(path);
	}

	TempFolder folder;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = nullptr;
	std::unique_ptr<World> world;
	Bot bot;
};

} // namespace lineup::test
