#pragma once
// The level flow: owns the current level instance, the stored level number and ruby count, the
// player's go-on action, the level texts and bar, and the analytics reports.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lineup {

class MainScript;
class Prefs;

/// On the level-flow object (tag "LevelObject"), which lives as long as the app runs.
///
/// The go-on action: Update reads Input::GoThisFrame() first thing each frame (a tap on the start,
/// passed or failed screen in the window, a "go" line in a headless script) and calls DoRestart, so
/// the action sees the timers as the previous frame left them.
///
/// Level numbers are 1-based and are never wrapped in the store or in reports. The template played
/// for a stored number n is levels[(n - 1) mod levels.size()], so the levels repeat in a cycle after
/// the last one; a stored number below 1 is read as 1. An empty `levels` list is a content error.
class LevelScript : public Component
{
public:
	/// Store keys: the level to play (absent = 1) and the ruby count (absent = 0).
	static constexpr const char* kLevelKey = "CurrentLevelQRT";
	static constexpr const char* kRubiesKey = "RubiesQRT";
	/// The default of `startLevelTimr`.
	static constexpr float startLevelTime = 1.5f;

	/// Start-up countdown, seconds; rests at -0.1 once run out. A hero created while it is above 0
	/// knows it is the first level of the run.
	float startLevelTimr = 1.5f;
	/// UI bar elements (may be empty); at every level creation the element two levels above each is
	/// deactivated.
	ObjectRef color1Bar;
	ObjectRef color2Bar;
	ObjectRef color3Bar;
	ObjectRef color4Bar;
	ObjectRef color5Bar;
	/// Go-on block at app start, seconds.
	float startBlockTime = 1.0f;
	/// Delay after a win before the level bar fills, seconds.
	float sliderDelayTime = 1.5f;
	/// Seconds the level bar takes from 0 to 1.
	float sliderTime = 1.0f;
	/// UI texts (expected to carry a Text): the level just won, the next level, the ruby count.
	ObjectRef currentLevelText;
	ObjectRef nextLevelText;
	/// UI slider of the level bar (value 0..1); may be empty.
	ObjectRef levelBar;
	ObjectRef rubiesText;
	/// Level templates in level order; at least one.
	std::vector<TemplateRef> levels;
	/// Number of the level in play (the stored number, at least 1); refreshed from the store at
	/// creation and at each LoadNextLevel only.
	int currentLevel = 0;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Update() override;

	/// The player's go-on action: first start, next level or retry, by the hero's state.
	void DoRestart();
	/// Reports the level end and replaces the level instance by the one of the stored level number.
	/// `isNext`: the level was won.
	void LoadNextLevel(bool isNext);
	/// Writes the won and next level numbers and restarts the level bar.
	void SetWin();
	/// Ignores go-on actions for `bT` seconds of frame time.
	void BlockTimer(float bT);
	void CollectTheRuby();
	void UpdateRubies();

	/// The current level instance; empty before creation or after a failed instantiation.
	const ObjectRef& LevelObject() const { return levelObject; }
	/// The stored level number as played: absent or below 1 is 1.
	static int StoredLevel(const Prefs& prefs);
	/// levels index played for stored level number `level` (see the class comment); needs a
	/// non-empty `levels`.
	size_t TemplateIndexFor(int level) const;

private:
	void CreateLevel();
	void HideColorBars();
	void SendGameStarted();
	/// The hero on `ballObject`, or null when it is empty or gone.
	MainScript* Hero() const;

	float levelTimer = 0.0f;
	ObjectRef levelObject;
	float startDelay = 0.0f;
	float delayTimer = 0.0f;
	float startTimer = 0.0f;
	float restartTimer = 0.0f;
	int rubiesCollected = 0;
	float blockTimer = 0.0f;
	bool oneIsPressed = false;
	ObjectRef ballObject;
	/// Frame count of the last LoadNextLevel; -1 before any.
	int64_t levelChangeFrame = -1;
};

} // namespace lineup
