/*
 * Detects changes in a content folder by comparing snapshots of file sizes and times, and loads
 * the folder afresh into a separate result. A failed load yields messages and no content, so the
 * caller can keep what it is running. LevelPlayedIn tells which level to start again.
 */
#include "app/common/ContentReload.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/Tags.h"
#include "game/level/LevelScript.h"

#include <algorithm>
#include <sstream>

namespace lineup {

// Snapshot reads mDir, so mDir must stay declared before mLast.
ContentWatch::ContentWatch(std::filesystem::path dir) : mDir(std::move(dir)), mLast(Snapshot())
{
}

std::map<std::string, ContentWatch::Stamp> ContentWatch::Snapshot() const
{
	std::map<std::string, Stamp> files;
	std::error_code ec;
	// An editor may be replacing a file while we look: what cannot be read now is looked at again
	// at the next call.
	for (std::filesystem::recursive_directory_iterator it(mDir, ec), end; !ec && it != end; it.increment(ec))
	{
		// A separate error code keeps one unreadable file from ending the whole walk.
		std::error_code fileError;
		if (!it->is_regular_file(fileError) || fileError)
			continue;
		Stamp stamp;
		stamp.size = it->file_size(fileError);
		stamp.time = it->last_write_time(fileError);
		// A file left out here looks removed, and looks added once it can be read again, so
		// Changed may report twice.
		if (!fileError)
			files.emplace(it->path().lexically_relative(mDir).generic_string(), stamp);
	}
	return files;
}

bool ContentWatch::Changed()
{
	std::map<std::string, Stamp> now = Snapshot();
	if (now == mLast)
		return false;
	mLast = std::move(now);
	return true;
}

void PrintReloadErrors(std::ostream& err, const char* tool, const std::vector<std::string>& errors)
{
	err << tool << ": the content has " << errors.size() << (errors.size() == 1 ? " error" : " errors") << "; the running level stays:\n";
	for (const std::string& e : errors)
		err << "  " << e << '\n';
}

ContentReload ReloadContent(const std::filesystem::path& dir)
{
	ContentReload reload;
	LoadErrors errors;
	std::ostringstream printed;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(dir, content, errors, printed);
	for (const LoadError& e : errors.List())
		reload.errors.push_back(e.ToString());
	// Content and main scene are handed over together or not at all, and a failure carries at
	// least one message.
	if (mainScene != nullptr)
	{
		reload.content = std::move(content);
		reload.mainScene = mainScene;
	}
	else if (reload.errors.empty())
		reload.errors.push_back(dir.string() + ": the content has no main scene");
	return reload;
}

int LevelPlayedIn(World& world)
{
	GameObject* flowObject = world.scene().FindWithTag(tags::LevelObject());
	const LevelScript* flow = flowObject == nullptr ? nullptr : flowObject->GetComponent<LevelScript>();
	return flow == nullptr ? 1 : std::max(flow->currentLevel, 1);
}

} // namespace lineup
