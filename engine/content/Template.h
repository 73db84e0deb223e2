#pragma once
// Templates: JSON object trees read once into prototypes, instantiated by cloning.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Project.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace lineup {

class Scene;
class GameObject;

/// A loaded template. Its prototype objects live in the library's own (never updated) scene.
class Template
{
public:
	const std::string& Name() const { return mName; }
	const std::filesystem::path& File() const { return mFile; }
	GameObject& Root() const { return *mRoot; }
	/// Free text of the template ("description" key), for level lists.
	const std::string& Description() const { return mDescription; }
	const std::string& Title() const { return mTitle; }

private:
	friend class TemplateLibrary;
	std::string mName;
	std::filesystem::path mFile;
	std::string mTitle;
	std::string mDescription;
	GameObject* mRoot = nullptr;
};

/// Loads the templates of a content folder. Template names are file paths relative to the folder,
/// without ".json" ("templates/person", "levels/level01", "main").
class TemplateLibrary
{
public:
	TemplateLibrary(const ComponentRegistry& registry, ProjectSettings project, std::filesystem::path contentDir);
	~TemplateLibrary();

	/// Loads (once) and returns the named template, or null with the errors reported. A template
	/// that has an error is never half-returned.
	const Template* Load(std::string_view name, LoadErrors& errors);
	/// Loads every *.json under the folder except project.json; returns false if any failed.
	bool LoadAll(LoadErrors& errors);
	/// Reads a template from text (tests, fuzzing); `name` is what errors and references use.
	const Template* LoadFromText(std::string_view name, std::string_view text, LoadErrors& errors);

	/// A JSON asset: content/assets/<name>.json, read once and cached (animator controllers,
	/// materials, clip tables). Null with an error reported if missing or malformed.
	const nlohmann::json* Asset(std::string_view name, LoadErrors& errors);

	/// Data made from assets and shared by every prototype of this library (a compiled animator
	/// controller, the material table): `make` (returning std::shared_ptr<const T>, null on failure)
	/// runs on the first call for `key`; the result is kept for the library's life, so prototypes and
	/// their clones may point into it. A failure is not kept: the next caller retries and reports its
	/// own errors. Callers choose keys that name the type ("anim/controller:hero").
	template <class T, class Make>
	std::shared_ptr<const T> Derived(std::string_view key, Make&& make)
	{
		if (auto it = mDerived.find(key); it != mDerived.end())
			return std::static_pointer_cast<const T>(it->second);
		std::shared_ptr<const T> made = make();
		if (made != nullptr)
			mDerived.emplace(std::string(key), made);
		return made;
	}

	/// Every template name found under the folder, sorted.
	std::vector<std::string> TemplateNames() const;

	const ProjectSettings& Project() const { return mProject; }
	const std::filesystem::path& ContentDir() const { return mContentDir; }
	const ComponentRegistry& Registry() const { return mRegistry; }

private:
	class Reader;
	const ComponentRegistry& mRegistry;
	ProjectSettings mProject;
	std::filesystem::path mContentDir;
	/// Before the prototypes, so it outlives them.
	std::map<std::string, std::shared_ptr<const void>, std::less<>> mDerived;
	std::unique_ptr<Scene> mPrototypes;
	std::map<std::string, std::unique_ptr<Template>, std::less<>> mTemplates;
	std::vector<std::string> mLoading; ///< names being loaded, to catch cycles
	std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> mAssets;
	std::map<std::string, bool, std::less<>> mFailed; ///< templates that failed, not retried
};

} // namespace lineup
