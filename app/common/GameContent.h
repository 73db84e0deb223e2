#pragma once
// A content folder read for play or checking: project settings, the component registry, every template.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace lineup {

/// Owns the registry the library points into, so it is neither copied nor moved.
class GameContent
{
public:
	/// Reads `dir`/project.json, registers the engine's and the game's components and loads every
	/// template under `dir`. Every problem goes to `errors`. Returns null only when project.json
	/// itself cannot be used; otherwise the content is playable exactly when `errors` stayed empty.
	static std::unique_ptr<GameContent> Load(const std::filesystem::path& dir, LoadErrors& errors);

	GameContent(const GameContent&) = delete;
	GameContent& operator=(const GameContent&) = delete;

	const ProjectSettings& Project() const { return mProject; }
	TemplateLibrary& Library() { return *mLibrary; }
	/// Template files found under the folder (loaded or not).
	size_t TemplateCount() const { return mLibrary->TemplateNames().size(); }

private:
	explicit GameContent(const ProjectSettings& project) : mProject(project) {}
	ProjectSettings mProject;
	ComponentRegistry mRegistry;
	std::unique_ptr<TemplateLibrary> mLibrary;
};

/// What every program that plays does first: loads the content of `dir` into `content` and its main
/// scene. Returns the main scene when the content is playable; otherwise null, after writing each
/// error in `errors` to `err`, one a line (the caller adds its own summary).
const Template* LoadPlayableContent(const std::filesystem::path& dir, std::unique_ptr<GameContent>& content, LoadErrors& errors, std::ostream& err);

} // namespace lineup
