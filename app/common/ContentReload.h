#pragma once
// Content that reloads while the game runs: a watch on the content folder, and the checked load that
// decides whether the running level is made again from the new content.
#include "app/common/GameContent.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

class World;

/// Notices when a file under a folder is added, removed or rewritten (its size or modification time
/// changes). Looking costs one directory walk; callers look a few times a second.
class ContentWatch
{
public:
	/// Takes the folder's first snapshot.
	explicit ContentWatch(std::filesystem::path dir);

	/// True when the folder differs from the last snapshot, which is then replaced: once per change.
	bool Changed();
	const std::filesystem::path& Dir() const { return mDir; }

private:
	struct Stamp
	{
		uintmax_t size = 0;
		std::filesystem::file_time_type time{};
		bool operator==(const Stamp&) const = default;
	};
	std::map<std::string, Stamp> Snapshot() const;

	std::filesystem::path mDir;
	std::map<std::string, Stamp> mLast;
};

/// The content folder read again after a change.
struct ContentReload
{
	/// The new content and its main scene, when they load without an error; otherwise null.
	std::unique_ptr<GameContent> content;
	const Template* mainScene = nullptr;
	/// Each error as "file: object path: field: message".
	std::vector<std::string> errors;

	bool Ok() const { return mainScene != nullptr; }
};

/// Prints "TOOL: the content has N errors; the running level stays:" and each error on a line.
void PrintReloadErrors(std::ostream& err, const char* tool, const std::vector<std::string>& errors);

/// Loads `dir` as the game does at its start.
ContentReload ReloadContent(const std::filesystem::path& dir);

/// The number of the level the world's level flow plays now (its LevelScript's), or 1 without one:
/// the level to make again from new content.
int LevelPlayedIn(World& world);

} // namespace lineup
