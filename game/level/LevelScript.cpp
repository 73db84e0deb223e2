#include "game/level/LevelScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "engine/nav/NavWorld.h"
#include "game/common/Heading.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

#include <algorithm>
#include <limits>

namespace lineup {

namespace {

void WriteText(const ObjectRef& target, const std::string& value)
{
	if (target == nullptr)
		return;
	if (Text* text = target->GetComponent<Text>())
		text->SetText(value);
}

Slider* SliderOf(const ObjectRef& target)
{
	return target == nullptr ? nullptr : target->GetComponent<Slider>();
}

} // namespace

void LevelScript::Reflect(Fields& f)
{
	f("startLevelTimr", startLevelTimr);
	f("color1Bar", color1Bar);
	f("color2Bar", color2Bar);
	f("color3Bar", color3Bar);
	f("color4Bar", color4Bar);
	f("color5Bar", color5Bar);
	f("startBlockTime", startBlockTime);
	f.State("levelTimer", levelTimer);
	f("sliderDelayTime", sliderDelayTime);
	f("sliderTime", sliderTime);
	f("currentLevelText", currentLevelText);
	f("nextLevelText", nextLevelText);
	f("levelBar", levelBar);
	f("rubiesText", rubiesText);
	f("levels", levels);
	f("currentLevel", currentLevel);
	f.State("levelObject", levelObject);
	f.State("startDelay", startDelay);
	f.State("delayTimer", delayTimer);
	f.State("startTimer", startTimer);
	f.State("restartTimer", restartTimer);
	f.State("rubiesCollected", rubiesCollected);
	f.State("blockTimer", blockTimer);
	f.State("oneIsPressed", oneIsPressed);
	f.State("ballObject", ballObject);
}

void LevelScript::OnLoaded(LoadErrors& errors)
{
	if (levels.empty())
		errors.AddField("levels", "needs at least one level template");
	for (size_t i = 0; i < levels.size(); ++i)
		if (!levels[i])
			errors.AddField("levels[" + std::to_string(i) + "]", "is empty; name a level template");
	if (!(sliderTime > 0.0f))
		errors.AddField("sliderTime", "must be above 0 (seconds the level bar takes to fill)");
}

int LevelScript::StoredLevel(const Prefs& prefs)
{
	return std::max(prefs.GetInt(kLevelKey, 1), 1);
}

size_t LevelScript::TemplateIndexFor(int level) const
{
	const int n = static_cast<int>(levels.size());
	return static_cast<size_t>((std::max(level, 1) - 1) % n);
}

void LevelScript::Awake()
{
	world().time().SetTargetFrameRate(60);
	blockTimer = startBlockTime;
	rubiesCollected = world().prefs().GetInt(kRubiesKey, 0);
	UpdateRubies();
	currentLevel = StoredLevel(world().prefs());
	CreateLevel();
	startDelay = 0.1f;
	HideColorBars();
}

void LevelScript::CreateLevel()
{
	levelObject.Reset();
	if (levels.empty())
		return;
	const TemplateRef& level = levels[TemplateIndexFor(currentLevel)];
	if (!level)
		return;
	GameObject& instance = scene().Instantiate(*level.tmpl, Vec3(0.0f), kIdentityQuat);
	levelObject = ObjectRef(instance);
	// A level without walkable boxes simply has no mesh; its agents wait (see NavWorld::BuildError).
	(void)world().nav().Build(instance);
	world().Emit("level", {{"level", currentLevel}, {"template", level.tmpl->Name()}});
}

void LevelScript::HideColorBars()
{
	for (const ObjectRef* bar : {&color1Bar, &color2Bar, &color3Bar, &color4Bar, &color5Bar})
	{
		if (*bar == nullptr)
			continue;
		GameObject* parent = (*bar)->Parent();
		GameObject* grandParent = parent == nullptr ? nullptr : parent->Parent();
		if (grandParent != nullptr)
			grandParent->SetActive(false);
	}
}

void LevelScript::SendGameStarted()
{
	world().analytics().GameStarted(std::to_string(currentLevel));
}

MainScript* LevelScript::Hero() const
{
	return ballObject == nullptr ? nullptr : ballObject->GetComponent<MainScript>();
}

void LevelScript::Update()
{
	if (world().input().GoThisFrame())
		DoRestart();

	const float dt = world().time().DeltaTime();
	if (TickCountdown(startLevelTimr, dt))
		startLevelTimr = -0.1f;
	if (TickCountdown(blockTimer, dt))
		blockTimer = 0.0f;
	if (levelTimer > 0.0f)
	{
		if (TickCountdown(levelTimer, dt))
			levelTimer = 0.0f;
	}
	else if (Slider* bar = SliderOf(levelBar))
		bar->SetValue(std::min(bar->Value() + dt / sliderTime, 1.0f));
	if (restartTimer > 0.0f)
		restartTimer -= dt;
	// The two timers of a level change start counting in the frame after the change, so the report
	// goes out in the next frame and the new hero is found a full 0.15 s later.
	const bool changedThisFrame = levelChangeFrame == world().time().FrameCount();
	if (!changedThisFrame && TickCountdown(startTimer, dt))
	{
		startTimer = 0.0f;
		ballObject = ObjectRef(scene().FindWithTag(tags::Ball()));
		if (MainScript* hero = Hero())
		{
			hero->ResetPlayer();
			hero->DoRestart();
		}
	}
	if (TickCountdown(startDelay, dt))
	{
		ballObject = ObjectRef(scene().FindWithTag(tags::Ball()));
		SendGameStarted();
	}
	if (!changedThisFrame && TickCountdown(delayTimer, dt))
		SendGameStarted();
}

void LevelScript::DoRestart()
{
	MainScript* hero = Hero();
	if (hero == nullptr)
		return;
	const int s = hero->gameState;
	if ((s == 1 && oneIsPressed) || blockTimer > 0.0f)
		return;
	// Inside the restart lock nothing changes: setting the state of a failed or winning hero to 1
	// here would make every later go-on action look like a second tap in play.
	if (restartTimer > 0.0f)
		return;
	hero->gameState = 1;
	oneIsPressed = true;
	restartTimer = 1.0f;
	switch (s)
	{
	case 3:
	case 2:
		// The old hero still answers until the end of this frame; its DoRestart raises the play pulse.
		LoadNextLevel(s == 3);
		hero->ResetPlayer();
		hero->DoRestart();
		break;
	case 1:
		hero->DoRestart();
		break;
	default:
		break;
	}
}

void LevelScript::LoadNextLevel(bool isNext)
{
	currentLevel = StoredLevel(world().prefs());
	world().analytics().GameFinished(isNext, 1.0f, std::to_string(currentLevel));
	if (levelObject != nullptr)
	{
		// The level goes with everything its pieces made at the scene root after it (spawned units,
		// rubies, thrown-out cubes): roots created after the instance belong to it. Persistent objects
		// (the sound manager) stay.
		const uint64_t levelSerial = levelObject->Serial();
		std::vector<GameObject*> made;
		for (GameObject* o : scene().Objects())
			if (o != nullptr && o->Serial() > levelSerial && o->Parent() == nullptr && !o->IsPersistent() && !o->IsDestroyed())
				made.push_back(o);
		for (GameObject* o : made)
			scene().Destroy(*o);
		scene().Destroy(*levelObject);
	}
	CreateLevel();
	delayTimer = 0.01f;
	startTimer = 0.15f;
	levelChangeFrame = world().time().FrameCount();
	HideColorBars();
}

void LevelScript::SetWin()
{
	WriteText(currentLevelText, std::to_string(currentLevel));
	WriteText(nextLevelText, std::to_string(static_cast<long long>(currentLevel) + 1)); // no overflow at INT_MAX
	if (Slider* bar = SliderOf(levelBar))
	{
		bar->SetValue(0.0f);
		levelTimer = sliderDelayTime;
	}
}

void LevelScript::BlockTimer(float bT)
{
	blockTimer = bT;
}

void LevelScript::CollectTheRuby()
{
	if (rubiesCollected < std::numeric_limits<int>::max()) // a hand-edited count at the top stays there
		++rubiesCollected;
	world().prefs().SetInt(kRubiesKey, rubiesCollected);
	UpdateRubies();
}

void LevelScript::UpdateRubies()
{
	WriteText(rubiesText, std::to_string(rubiesCollected));
}

} // namespace lineup
