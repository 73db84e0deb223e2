#pragma once
// The shipped main scene in play (UI, sound manager, cameras, level flow) with a level of the
// caller's choice: a shipped one by number, or a stress level template built for the benchmarks.
#include "app/common/GameContent.h"
#include "engine/core/World.h"

#include <filesystem>
#include <memory>

namespace lineup {

class LevelScript;
class MainScript;
class Template;

class PlayWorld
{
public:
	/// Real seconds of a frame that holds exactly one physics step (the project's fixed step): the
	/// frame benchmarks run these, the dearest frames a 60 fps run has.
	static float StepFrame();

	/// The shipped content, loaded once per process. Exits the process with a message when the
	/// content does not load (nothing can be measured then).
	static GameContent& Content();
	/// Plays the content of `dir` instead of the source tree's; call before the first Content().
	static void SetContentDir(std::filesystem::path dir);
	/// Levels in the shipped level flow's list.
	static int ShippedLevelCount();

	/// Shipped level `level` (1-based) created by the level flow, the start screen passed, the hero in
	/// play and standing.
	explicit PlayWorld(int level);
	/// `level` made the level flow's next level and created through it, the hero in play.
	explicit PlayWorld(const Template& level);
	~PlayWorld();
	PlayWorld(const PlayWorld&) = delete;
	PlayWorld& operator=(const PlayWorld&) = delete;

	World& world() { return *mWorld; }
	LevelScript& flow() { return *mFlow; }
	/// The hero of the current level instance; null if it has none.
	MainScript* hero();
	/// Root of the current level instance (what the level flow created).
	GameObject* levelRoot();

	/// One frame of `dt` real seconds without input.
	void Frame(float dt);
	/// One frame with the go-on action.
	void Go(float dt);

	/// Makes `level` the level flow's level for stored number `number` (appended to its list, so the
	/// number is one past the shipped levels) and stores that number, so the next LoadNextLevel
	/// creates it.
	int AddLevel(const Template& level);
	/// Stores level number `number` (1-based), read by the next LoadNextLevel.
	void StoreLevel(int number);

private:
	void StartMainScene(int storedLevel);
	/// Frames until the flow has found the new hero and it is in play.
	void SettleIntoPlay();

	std::unique_ptr<World> mWorld;
	LevelScript* mFlow = nullptr;
};

} // namespace lineup
