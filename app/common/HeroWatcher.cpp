/*
 * Finds the hero in the scene and reports its reflected fields, either all at once as JSON or one
 * trace event per changed field. AfterFrame looks the hero up anew each time and compares with
 * values kept by field name, not by hero, so a new hero traces only what differs from the last
 * one.
 */
#include "app/common/HeroWatcher.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"

#include <cstring>

namespace lineup {

const std::vector<std::string>& HeroWatcher::WatchedFields()
{
	static const std::vector<std::string> names{"gameState", "isStarted", "isGameEnded", "isDestroyed", "isHeroMoving",
		"isWinRunning", "fightIsStarted", "currentPower"};
	return names;
}

Component* HeroWatcher::FindHero(Scene& scene)
{
	static const Tag ball("Ball");
	GameObject* object = scene.FindWithTag(ball);
	if (object == nullptr)
		return nullptr;
	// Destroyed components can still be in the list and are passed over.
	for (const auto& c : object->Components())
		if (!c->IsDestroyed() && std::strcmp(c->TypeName(), "MainScript") == 0)
			return c.get();
	return nullptr;
}

nlohmann::json HeroWatcher::Dump(Component* hero)
{
	if (hero == nullptr)
		return nullptr;
	nlohmann::json fields = nlohmann::json::object();
	const Fields list = FieldsOf(*hero);
	for (const FieldInfo& f : list.List())
		fields[f.name] = FieldToJson(f);
	return fields;
}

void HeroWatcher::AfterFrame(Scene& scene, int64_t frame, Trace& trace)
{
	Component* hero = FindHero(scene);
	if (hero == nullptr)
		return;
	const Fields fields = FieldsOf(*hero);
	for (const std::string& name : WatchedFields())
	{
		const FieldInfo* f = fields.Find(name);
		if (f == nullptr)
			continue;
		nlohmann::json value = FieldToJson(*f);
		auto it = mLast.find(name);
		// A name without an entry has never been traced, so its first value is emitted whatever it
		// is.
		if (it != mLast.end() && it->second == value)
			continue;
		trace.Emit({{"frame", frame}, {"ev", "hero"}, {"field", name}, {"value", value}});
		mLast[name] = std::move(value);
	}
}

} // namespace lineup
