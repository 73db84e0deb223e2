/*
 * Pairs the text names of the game's events with their numeric ids and hands them to the registry.
 * A new event needs its constant in the header and a row here; without the row it has no name.
 */
#include "game/common/GameEvents.h"

#include "engine/content/ComponentRegistry.h"

namespace lineup::events {

void Register(ComponentRegistry& registry)
{
	static const std::pair<const char*, EventId> kNames[] = {
		{"launch", kLaunch}, {"aim", kAim}, {"recruit", kRecruit}, {"jump", kJump}, {"land", kLand},
		{"death", kDeath}, {"death.fell", kDeathFell}, {"death.zombie", kDeathZombie},
		{"death.hazard", kDeathHazard}, {"death.stronger", kDeathStronger}, {"death.fight", kDeathFight},
		{"death.trigger", kDeathTrigger}, {"blow", kBlow}, {"bossBlow", kBossBlow},
		{"bossBeaten", kBossBeaten}, {"win", kWin}, {"fail", kFail},
	};
	for (const auto& [name, id] : kNames)
		registry.AddEvent(name, id);
}

} // namespace lineup::events
