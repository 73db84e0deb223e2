#include "game/common/HeroRun.h"

#include "engine/core/GameObject.h"
#include "game/hero/MainScript.h"

namespace lineup {

bool HeroRunIsOn(const GameObject* player)
{
	if (player == nullptr)
		return false;
	const MainScript* hero = player->GetComponent<MainScript>();
	return hero != nullptr && hero->isStarted && !hero->isGameEnded;
}

} // namespace lineup
