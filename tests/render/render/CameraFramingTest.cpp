// What the camera shows on a portrait phone screen while the bot plays the shipped campaign: each
// time the hero comes to a stop, the next thing to run to (the nearest person not yet recruited, or
// the finish once nobody is left) must be in the view.
#include "app/common/GameContent.h"
#include "app/common/LevelOutcome.h"
#include "app/common/LevelPlay.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/ViewCamera.h"
#include "game/common/Tags.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>

namespace lineup {
namespace {

const Vec2 kScreen(540.0f, 960.0f);

/// The next thing to run to from `hero`: the nearest person not yet recruited, else the finish; null
/// if neither. A person once taken is `taken` for good, though a later recruit may set it waiting again.
const GameObject* NextGoal(const Scene& scene, const Vec3& hero, const std::set<const GameObject*>& taken)
{
	const GameObject* best = nullptr;
	float bestDistance = 0.0f;
	for (const GameObject* o : scene.FindAllWithTag(tags::Human()))
	{
		const NewHumanScript* person = o->GetComponent<NewHumanScript>();
		if (person == nullptr || !person->isActive || o->IsDestroyed() || taken.count(o) != 0)
			continue;
		const Vec3 p = o->transform().Position();
		const float d = (p.x - hero.x) * (p.x - hero.x) + (p.z - hero.z) * (p.z - hero.z);
		if (best == nullptr || d < bestDistance)
		{
			best = o;
			bestDistance = d;
		}
	}
	return best != nullptr ? best : scene.FindWithTag(tags::Finish());
}

bool InView(const ViewCamera& view, const Vec3& point)
{
	const auto p = view.Project(point);
	return p && p->pixels.x >= 0.0f && p->pixels.x <= kScreen.x && p->pixels.y >= 0.0f && p->pixels.y <= kScreen.y;
}

struct Framing
{
	int stops = 0;
	int framed = 0;
	std::ostringstream missed;
};

/// Plays level `level` of the campaign with the bot and counts the stops of a living hero in play.
void PlayAndWatch(GameContent& content, const Template& mainScene, int level, Framing& framing)
{
	World world(content.Project(), 1);
	world.SetTemplates(&content.Library());
	world.SetLogToStderr(false);
	bool wasMoving = false;
	std::set<const GameObject*> taken;
	LevelPlayOptions options;
	options.level = level;
	options.maxSeconds = 60.0;
	options.afterFrame = [&](World& w, const LevelOutcome&, int64_t frame) {
		GameObject* ball = w.scene().FindWithTag(tags::Ball());
		const MainScript* hero = ball != nullptr ? ball->GetComponent<MainScript>() : nullptr;
		if (hero == nullptr)
			return;
		for (const GameObject* o : w.scene().FindAllWithTag(tags::Human()))
			if (const NewHumanScript* person = o->GetComponent<NewHumanScript>(); person != nullptr && !person->isActive)
				taken.insert(o);
		const bool moving = hero->IsHeroMoving();
		const bool stopped = wasMoving && !moving && hero->isStarted && !hero->isGameEnded && !hero->IsDestroyed();
		wasMoving = moving;
		if (!stopped)
			return;
		const GameObject* goal = NextGoal(w.scene(), ball->transform().Position(), taken);
		if (goal == nullptr)
			return;
		++framing.stops;
		const Vec3 at = goal->transform().Position() + Vec3(0.0f, 0.5f, 0.0f);
		if (InView(ViewCamera::FromScene(w.scene(), kScreen), at))
			++framing.framed;
		else
			framing.missed << "  level " << level << " frame " << frame << ": " << goal->Name() << " at (" << at.x << ", " << at.z << "), the hero at (" << ball->transform().Position().x << ", " << ball->transform().Position().z << ")\n";
	};
	PlayLevel(world, mainScene, options);
}

TEST(CameraFraming, TheNextPersonOrTheFinishIsInViewAtNineInTenStopsOfTheBotCampaign)
{
	LoadErrors errors;
	const std::unique_ptr<GameContent> content = GameContent::Load(LINEUP_SOURCE_DIR "/content", errors);
	ASSERT_TRUE(content != nullptr && errors.Empty()) << errors.ToString();
	const Template* mainScene = content->Library().Load(content->Project().mainScene, errors);
	ASSERT_NE(mainScene, nullptr) << errors.ToString();
	const int levels = CampaignLength(*mainScene);
	ASSERT_GT(levels, 0);

	Framing framing;
	for (int level = 1; level <= levels; ++level)
		PlayAndWatch(*content, *mainScene, level, framing);
	std::cout << "the next goal was in view at " << framing.framed << " of " << framing.stops << " stops\n";
	ASSERT_GT(framing.stops, levels) << "the bot hardly stopped: nothing was measured";
	EXPECT_GE(framing.framed * 10, framing.stops * 9)
		<< framing.framed << " of " << framing.stops << " stops framed the next goal; out of view:\n" << framing.missed.str();
}

} // namespace
} // namespace lineup
