#pragma once
// The "run is on" rule that level pieces share: they act only while the hero plays.
namespace lineup {

class GameObject;

/// True when `player` is live, carries the hero component, and the hero has started and not ended
/// (`isStarted` and not `isGameEnded`). A null player is never running.
bool HeroRunIsOn(const GameObject* player);

} // namespace lineup
