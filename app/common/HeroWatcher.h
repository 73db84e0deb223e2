#pragma once
// Traces the hero's key fields as they change, and dumps all of them at the end of a run.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lineup {

class Component;
class Scene;
class Trace;

/// The hero is the component named "MainScript" on the active object tagged "Ball". It is looked up
/// again after every frame, so a level change that brings a new hero is followed without notice.
/// Fields are read by name through the component's reflection; a watched name the hero does not
/// list is skipped.
class HeroWatcher
{
public:
	/// The fields whose changes are traced, in trace order.
	static const std::vector<std::string>& WatchedFields();

	/// The current hero, or null (no object tagged "Ball", or it has no MainScript).
	static Component* FindHero(Scene& scene);

	/// Every field of `hero` (tuning and state) by name; null JSON for no hero.
	static nlohmann::json Dump(Component* hero);

	/// Call after each frame: emits {"frame", "ev": "hero", "field", "value"} to `trace` for each
	/// watched field whose value differs from the last one traced (for the first hero seen: every
	/// watched field). `frame` is the frame just run. Nothing happens while there is no hero.
	void AfterFrame(Scene& scene, int64_t frame, Trace& trace);

private:
	std::map<std::string, nlohmann::json> mLast;
};

} // namespace lineup
