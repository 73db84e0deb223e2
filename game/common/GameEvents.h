#pragma once
// The game's events that content can hook (EventHooks entries "recruit: ..."), raised by the game's
// components on their own objects. They only report what the rules did; nothing in the rules waits
// on them.
#include "engine/content/EventCall.h"

namespace lineup {

class ComponentRegistry;
class GameObject;

namespace events {

// Raised on the player object by the hero.
inline constexpr EventId kLaunch = kFirstGameEvent + 0;   ///< a launch (a release, or the end of an arrow turn)
inline constexpr EventId kAim = kFirstGameEvent + 1;      ///< the aim crossed another step of aimTickDegrees while dragging
inline constexpr EventId kRecruit = kFirstGameEvent + 2;  ///< a person was recruited (any mode)
inline constexpr EventId kJump = kFirstGameEvent + 3;     ///< a jump began
inline constexpr EventId kLand = kFirstGameEvent + 4;     ///< the ground was touched again after a jump
inline constexpr EventId kDeath = kFirstGameEvent + 5;    ///< the hero's run ended in a loss; one of the causes follows
inline constexpr EventId kDeathFell = kFirstGameEvent + 6;
inline constexpr EventId kDeathZombie = kFirstGameEvent + 7;
inline constexpr EventId kDeathHazard = kFirstGameEvent + 8;
inline constexpr EventId kDeathStronger = kFirstGameEvent + 9; ///< numbers mode: a person stronger than the hero
inline constexpr EventId kDeathFight = kFirstGameEvent + 10;   ///< the boss's side won the fight
inline constexpr EventId kDeathTrigger = kFirstGameEvent + 11; ///< a fail trigger
inline constexpr EventId kBlow = kFirstGameEvent + 12;     ///< a blow of the hero's side
inline constexpr EventId kBossBlow = kFirstGameEvent + 13; ///< a blow of the boss
inline constexpr EventId kBossBeaten = kFirstGameEvent + 14;
inline constexpr EventId kWin = kFirstGameEvent + 15;  ///< the level is won (Win)
inline constexpr EventId kFail = kFirstGameEvent + 16; ///< the level is lost (Fail)

/// Names the events above for content ("launch", "aim", "recruit", "jump", "land", "death",
/// "death.fell", "death.zombie", "death.hazard", "death.stronger", "death.fight", "death.trigger",
/// "blow", "bossBlow", "bossBeaten", "win", "fail").
void Register(ComponentRegistry& registry);

} // namespace events
} // namespace lineup
