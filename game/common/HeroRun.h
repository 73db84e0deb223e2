#pragma once
// The "run is on" rule that level pieces share: they act only while the hero plays.
#include <cstdint>

namespace lineup {

class GameObject;
class MainScript;
class SlotTable;

/// True when `player` is live, carries the hero component, and the hero has started and not ended
/// (`isStarted` and not `isGameEnded`). A null player is never running.
bool HeroRunIsOn(const GameObject* player);

/// The hero component HeroRunIsOn found last on `player`, kept by a piece that asks every step.
struct KeptHero
{
	const GameObject* player = nullptr;
	const MainScript* hero = nullptr;
	uint64_t removals = ~uint64_t{0}; ///< `slots`' removals when it was found
};
/// The same answer, from the hero component found before while it still is the player's first live
/// one: the same player and no slot removed since (neither was freed), and not destroyed since
/// (components are only added after it, so while it lives it stays the first). A piece asking each
/// step then reads the hero's flags alone, not the player's component list.
bool HeroRunIsOn(const GameObject* player, KeptHero& kept, const SlotTable& slots);

} // namespace lineup
