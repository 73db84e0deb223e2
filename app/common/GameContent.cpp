/*
 * Loads a content folder in order: project settings, component registry, templates, then the main
 * scene. A problem in any of these steps makes the content unplayable.
 */
#include "app/common/GameContent.h"

#include "game/GameComponents.h"

namespace lineup {

std::unique_ptr<GameContent> GameContent::Load(const std::filesystem::path& dir, LoadErrors& errors)
{
	std::optional<ProjectSettings> project = ProjectSettings::Load(dir / "project.json", errors);
	if (!project)
		return nullptr;
	// Created before the library because the library is given this object's own registry and
	// settings.
	std::unique_ptr<GameContent> content(new GameContent(*project));
	RegisterEngineComponents(content->mRegistry);
	RegisterGameComponents(content->mRegistry);
	content->mLibrary = std::make_unique<TemplateLibrary>(content->mRegistry, content->mProject, dir);
	content->mLibrary->LoadAll(errors);
	return content;
}

const Template* LoadPlayableContent(const std::filesystem::path& dir, std::unique_ptr<GameContent>& content, LoadErrors& errors, std::ostream& err)
{
	content = GameContent::Load(dir, errors);
	const Template* mainScene = nullptr;
	// Loading the main scene can add errors too, so they are tested again below. On failure
	// content may still be non-null.
	if (content != nullptr && errors.Empty())
		mainScene = content->Library().Load(content->Project().mainScene, errors);
	if (mainScene != nullptr && errors.Empty())
		return mainScene;
	for (const LoadError& e : errors.List())
		err << e.ToString() << '\n';
	return nullptr;
}

} // namespace lineup
