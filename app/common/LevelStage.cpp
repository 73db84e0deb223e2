/*
 * Turns a level name into a template with its campaign number, then fills a world that plays it.
 * ResolveLevel's result goes to StageLevel, where the number picks the route: above 0 the main
 * scene's flow starts that level from the stored preference, at 0 the flow's own level is swapped
 * for the template.
 */
#include "app/common/LevelStage.h"

#include "app/common/ArgReader.h"
#include "app/common/LevelPlay.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"
#include "game/common/Tags.h"
#include "game/level/LevelScript.h"

namespace lineup {

std::optional<StagedLevel> ResolveLevel(const std::string& name, const Template& mainScene, TemplateLibrary& library, std::string& error)
{
	const LevelScript* flow = FindInTree<LevelScript>(mainScene.Root());
	const int count = flow == nullptr ? 0 : static_cast<int>(flow->levels.size());
	StagedLevel staged;
	int number = 0;
	if (ParseNumber(name, number))
	{
		// Without a LevelScript the count is 0, so every number is refused here and flow is not
		// dereferenced below.
		if (number < 1 || number > count)
		{
			error = "level " + name + ": the campaign has levels 1 to " + std::to_string(count);
			return std::nullopt;
		}
		staged.number = number;
		staged.level = flow->levels[static_cast<size_t>(number - 1)].tmpl;
	}
	else
	{
		LoadErrors errors;
		staged.level = library.Load(name, errors);
		// A template that came back with load errors is refused too.
		if (staged.level == nullptr || !errors.Empty())
		{
			error = "level '" + name + "' does not load";
			for (const LoadError& e : errors.List())
				error += "\n  " + e.ToString();
			return std::nullopt;
		}
		// Stops at the first match, so a template listed at indexes 2 and 5 gets number 3.
		for (int i = 0; i < count && staged.number == 0; ++i)
			if (flow->levels[static_cast<size_t>(i)].tmpl == staged.level)
				staged.number = i + 1;
	}
	if (staged.level == nullptr)
	{
		error = "level " + name + " has no template";
		return std::nullopt;
	}
	staged.mode = ModeOf(*staged.level);
	return staged;
}

void StageLevel(World& world, const Template& mainScene, const StagedLevel& level)
{
	// Written before the scene is created, because the flow makes its level at creation.
	world.prefs().SetInt(LevelScript::kLevelKey, level.number > 0 ? level.number : 1);
	GameObject& scene = world.scene().Instantiate(mainScene, Vec3(0.0f), kIdentityQuat);
	if (level.number > 0 || level.level == nullptr)
		return;
	// The flow made its own level at creation; the one asked for takes its place before the flow
	// looks for the hero (a tenth of a second later).
	if (const LevelScript* flow = FindInTree<LevelScript>(scene); flow != nullptr && flow->LevelObject() != nullptr)
		world.scene().DestroyImmediate(*flow->LevelObject());
	GameObject& instance = world.scene().Instantiate(*level.level, Vec3(0.0f), kIdentityQuat);
	(void)world.nav().Build(instance);
}

} // namespace lineup
