// lineup-headless --watch-content: a good edit of the content makes the running level again from it;
// a bad one keeps the running level and reports the error with its file, object and field.
#include "app/common/ContentReload.h"
#include "app/common/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "scenarios/support/LevelRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace lineup {
namespace {

std::optional<Vec3> PositionOf(World& world, const std::string& name)
{
	for (GameObject* o : world.scene().Objects())
		if (o != nullptr && !o->IsDestroyed() && o->Name() == name)
			return o->transform().Position();
	return std::nullopt;
}

struct Watched
{
	int status = -1;
	std::string trace;
	std::string err;
	/// Person2's x seen after frame 40 (after the good edit) and frame 80 (after the bad one).
	std::optional<float> afterGoodEdit;
	std::optional<float> afterBadEdit;
	/// The world that played frame 40 also played frame 80.
	bool sameWorld = false;
};

/// Plays level01 from a copy of the content, rewriting its file at frame 20 (Person2 moved 2.5 to
/// the side) and at frame 60 (a field that does not exist).
Watched PlayWhileEditing(bool watch)
{
	test::TempFolder folder;
	const std::filesystem::path content = scenario::ContentWith(folder, {}, {"levels/level01"});
	const std::filesystem::path level = content / "levels" / "level01.json";
	const std::string text = test::TempFolder::Read(level);
	const std::string from = R"("name": "Person2", "position": [0, 0, 16])";
	EXPECT_NE(text.find(from), std::string::npos) << "level01 changed; pick another edit";
	std::string moved = text;
	moved.replace(moved.find(from), from.size(), R"("name": "Person2", "position": [2.5, 0, 16])");
	std::string broken = moved;
	const std::string at = R"("position": [2.5, 0, 16])";
	broken.replace(broken.find(at), at.size(), std::string(at) + R"(, "components": [{"type": "NewHumanScript", "powr": 3}])");

	Watched w;
	const World* seenAt40 = nullptr;
	HeadlessHooks hooks;
	hooks.realTime = false;
	hooks.afterFrame = [&](int64_t frame, World& world) {
		if (frame == 20)
			folder.Write(level, moved);
		if (frame == 60)
			folder.Write(level, broken);
		if (frame == 40 || frame == 80)
		{
			const std::optional<Vec3> p = PositionOf(world, "Person2");
			(frame == 40 ? w.afterGoodEdit : w.afterBadEdit) = p ? std::optional<float>(p->x) : std::nullopt;
		}
		if (frame == 40)
			seenAt40 = &world;
		if (frame == 80)
			w.sameWorld = seenAt40 == &world;
	};
	std::vector<std::string> args{"--content", content.string(), "--data-dir", (folder / "data").string(), "--trace", "--seconds", "1.5"};
	if (watch)
		args.push_back("--watch-content");
	std::ostringstream out, err;
	w.status = RunHeadlessWith(args, out, err, hooks);
	w.trace = out.str();
	w.err = err.str();
	return w;
}

TEST(WatchContent, AGoodEditRemakesTheLevelAndABadOneKeepsIt)
{
	const Watched w = PlayWhileEditing(true);
	ASSERT_EQ(w.status, kExitOk) << w.err;
	ASSERT_TRUE(w.afterGoodEdit.has_value());
	EXPECT_NEAR(*w.afterGoodEdit, 2.5f, 0.1f) << "the level made again from the edited file";
	const size_t reload = w.trace.find(R"("ev":"reload","frame":21,"level":1,"ok":true)");
	ASSERT_NE(reload, std::string::npos) << w.trace.substr(0, 3000);
	// The new world counts its frames from the reload.
	EXPECT_NE(w.trace.find(R"("ev":"level","frame":0,"level":1,"template":"levels/level01")", reload), std::string::npos)
		<< "the level created again";

	ASSERT_TRUE(w.afterBadEdit.has_value());
	EXPECT_NEAR(*w.afterBadEdit, 2.5f, 0.1f);
	EXPECT_TRUE(w.sameWorld) << "the running level stays";
	EXPECT_NE(w.trace.find(R"("ev":"reload","frame":61)"), std::string::npos);
	EXPECT_NE(w.trace.find(R"("ok":false)"), std::string::npos);
	// The error names the file, the object and the field.
	const size_t line = w.err.find("the running level stays");
	ASSERT_NE(line, std::string::npos) << w.err;
	const std::string report = w.err.substr(line);
	for (const char* piece : {"level01.json", "Person2", "NewHumanScript.powr"})
		EXPECT_NE(report.find(piece), std::string::npos) << piece << " in: " << report;
}

TEST(WatchContent, WithoutTheOptionEditsWaitForTheNextStart)
{
	const Watched w = PlayWhileEditing(false);
	ASSERT_EQ(w.status, kExitOk) << w.err;
	ASSERT_TRUE(w.afterGoodEdit.has_value());
	EXPECT_NEAR(*w.afterGoodEdit, 0.0f, 0.1f);
	EXPECT_EQ(w.trace.find(R"("ev":"reload")"), std::string::npos);
}

TEST(WatchContent, TheWatchSeesFilesAddedChangedAndRemovedOnce)
{
	test::TempFolder folder;
	folder.Write("content/a.json", "{}");
	ContentWatch watch(folder / "content");
	EXPECT_FALSE(watch.Changed());
	folder.Write("content/levels/b.json", "{}");
	EXPECT_TRUE(watch.Changed());
	EXPECT_FALSE(watch.Changed()) << "once per change";
	folder.Write("content/a.json", "{\"x\": 1}");
	EXPECT_TRUE(watch.Changed());
	std::filesystem::remove(folder / "content/levels/b.json");
	EXPECT_TRUE(watch.Changed());
	EXPECT_FALSE(watch.Changed());
}

} // namespace
} // namespace lineup
