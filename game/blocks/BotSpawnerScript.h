#pragma once
// Places one bot, chosen at random, when it is created.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// When created: one template drawn uniformly from `botPrefabs` is created at the world position of
/// `botPosition` with no rotation, as a child of the spawner keeping that position. Nothing later.
///
/// Content contract (checked at load): at least one template, every entry a template, a marker.
class BotSpawnerScript : public Component
{
public:
	/// Bot templates to choose from.
	std::vector<TemplateRef> botPrefabs;
	/// Marker whose world position the bot takes.
	ObjectRef botPosition;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
};

} // namespace lineup
