/*
 * Creates one bot per spawner during Awake and then has no further work. The list is checked
 * twice: OnLoaded reports gaps to the content author, and Awake simply creates nothing when the
 * list or the drawn entry is empty.
 */
#include "game/blocks/BotSpawnerScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <string>

namespace lineup {

void BotSpawnerScript::Reflect(Fields& f)
{
	f("botPrefabs", botPrefabs);
	f("botPosition", botPosition);
}

void BotSpawnerScript::OnLoaded(LoadErrors& errors)
{
	if (botPrefabs.empty())
		errors.AddField("botPrefabs", "needs at least one bot template");
	for (size_t i = 0; i < botPrefabs.size(); ++i)
		if (!botPrefabs[i])
			errors.AddField("botPrefabs[" + std::to_string(i) + "]", "must name a bot template");
	if (botPosition == nullptr)
		errors.AddField("botPosition", "must name the marker the bot is placed at");
}

void BotSpawnerScript::Awake()
{
	// With 3 templates the index is 0, 1 or 2. The draw comes before the empty check, so a spawner
	// with nothing to create still calls the world's generator.
	const int index = world().random().Range(0, static_cast<int>(botPrefabs.size()));
	if (botPrefabs.empty() || !botPrefabs[static_cast<size_t>(index)])
		return;
	// Without a live marker the bot appears at the spawner's own position.
	const GameObject* marker = botPosition.Get();
	const Vec3 at = marker == nullptr ? transform().Position() : marker->transform().Position();
	scene().Instantiate(*botPrefabs[static_cast<size_t>(index)].tmpl, at, kIdentityQuat, &gameObject());
}

} // namespace lineup
