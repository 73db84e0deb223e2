/*
 * Answers whether the hero is playing, either by a fresh component search or from a kept result.
 */
#include "game/common/HeroRun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/hero/MainScript.h"

namespace lineup {

bool HeroRunIsOn(const GameObject* player)
{
	if (player == nullptr)
		return false;
	const MainScript* hero = player->GetComponent<MainScript>();
	return hero != nullptr && hero->isStarted && !hero->isGameEnded;
}

bool HeroRunIsOn(const GameObject* player, KeptHero& kept, const SlotTable& slots)
{
	if (player == nullptr)
		return false;
	// Component::IsDestroyed: MainScript names its own death so.
	const MainScript* hero = kept.hero;
	// The order matters: the kept pointer may refer to freed memory once a slot was removed, so
	// IsDestroyed is asked only after the removal counts match.
	if (hero == nullptr || kept.player != player || kept.removals != slots.Removals() || hero->Component::IsDestroyed())
	{
		hero = player->GetComponent<MainScript>();
		// A failed search is stored too, but a null hero forces a new search next time.
		kept = KeptHero{player, hero, slots.Removals()};
	}
	return hero != nullptr && hero->isStarted && !hero->isGameEnded;
}

} // namespace lineup
