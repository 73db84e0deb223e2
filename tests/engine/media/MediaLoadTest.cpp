// Loading media components from templates: every bad value is an error naming its field.
#include "engine/media/AudioClipLibrary.h"
#include "engine/media/MaterialLibrary.h"
#include "engine/media/MediaContent.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace lineup {
namespace {

// Feeds small JSON templates and asset tables to the loader and checks both that loading is
// refused and that the error names the right field. Templates go through MediaContent::Load, which
// starts a new error list on each call, so the errors read afterwards belong to that load alone.
// The last test parses the project's own tables directly with the two library parsers.
TEST(MediaLoad, BadFieldsAreErrorsNamingTheField)
{
	MediaContent content;
	// Both tables are valid, so the "Mauve" and "lose" rows fail because of the unknown name and
	// not because of a broken table.
	content.WriteAsset("materials", R"({"Red": [1, 0, 0, 1]})");
	content.WriteAsset("clips", R"({"win": {"length": 0.8}})");
	struct Case
	{
		// A JSON fragment for one component, followed by the exact field the error must carry and
		// a piece of text its message must contain.
		const char* component;
		const char* field;
		const char* text;
	};
	// Most rows break one value on its own. The last Camera row breaks a relation: each plane is
	// positive, but far 2 lies before near 5, and the error is put on farPlane while its message
	// mentions nearPlane.
	const Case cases[] = {
		{R"({"type": "MeshRenderer", "mesh": "cone"})", "MeshRenderer.mesh", "cone"},
		{R"({"type": "MeshRenderer", "material": "Mauve"})", "MeshRenderer.material", "Mauve"},
		{R"({"type": "SkinnedMeshRenderer", "color": [2, 0, 0, 1]})", "SkinnedMeshRenderer.color", "0..1"},
		{R"({"type": "AudioSource", "volume": 1.5})", "AudioSource.volume", "0..1"},
		{R"({"type": "AudioSource", "clip": "lose"})", "AudioSource.clip", "lose"},
		{R"({"type": "ParticleSystem", "duration": 0})", "ParticleSystem.duration", "greater than 0"},
		{R"({"type": "ParticleSystem", "burstCount": -1})", "ParticleSystem.burstCount", "0 or more"},
		{R"({"type": "Slider", "value": 1.2})", "Slider.value", "0..1"},
		{R"({"type": "Text", "fontSize": 0})", "Text.fontSize", "greater than 0"},
		{R"({"type": "Panel", "size": [-1, 1]})", "Panel.size", "negative"},
		{R"({"type": "Camera", "fieldOfView": 180})", "Camera.fieldOfView", "180"},
		{R"({"type": "Camera", "nearPlane": 5, "farPlane": 2})", "Camera.farPlane", "nearPlane"},
		{R"({"type": "FollowCameraRig", "damping": -0.1})", "FollowCameraRig.damping", "0 or more"},
	};
	int n = 0;
	for (const Case& c : cases)
	{
		const std::string text = std::string(R"({"root": {"name": "O", "components": [)") + c.component + "]}}";
		// The counter gives every template its own name, bad0, bad1 and so on. EXPECT rather than
		// ASSERT lets the remaining rows run after a failure.
		EXPECT_EQ(content.Load("bad" + std::to_string(n++), text), nullptr) << c.component;
		EXPECT_TRUE(HasError(content.errors, c.field, c.text)) << c.component << "\n" << content.errors.ToString();
	}
}

TEST(MediaLoad, BrokenTablesAreReportedAgainstTheFieldThatNeedsThem)
{
	MediaContent content;
	// "Red" is well formed, three numbers being enough, yet the template naming it must fail: one
	// bad entry, "Bad", spoils the whole table.
	content.WriteAsset("materials", R"({"Red": [1, 0, 0], "Bad": [1, 2, 3]})");
	content.WriteAsset("clips", R"({"win": {"length": 0, "wave": "organ", "pitch": 3}, "tap": {"wave": "sine"}})");
	EXPECT_EQ(content.Load("a", R"({"root": {"components": [{"type": "MeshRenderer", "material": "Red"}]}})"), nullptr);
	EXPECT_TRUE(HasError(content.errors, "MeshRenderer.material", "assets/materials.json: Bad:"));
	EXPECT_EQ(content.Load("b", R"({"root": {"components": [{"type": "AudioSource", "clip": "win"}]}})"), nullptr);
	// Parsing goes on after the first problem, so one load reports all three faults of "win" and
	// also the missing length of "tap", which the template never names.
	for (const char* text : {"win.length", "win.wave", "win.pitch", "tap.length: missing"})
		EXPECT_TRUE(HasError(content.errors, "AudioSource.clip", text)) << text << "\n" << content.errors.ToString();
	EXPECT_NE(content.Load("c", R"({"root": {"components": [{"type": "MeshRenderer"}]}})"), nullptr)
		<< "a renderer that names no material does not need the table: " << content.errors.ToString();
}

TEST(MediaLoad, TheGameTablesLoad)
{
	// LINEUP_SOURCE_DIR must be defined by the build; this reads the real content folder, not the
	// scratch one the other tests write.
	const std::filesystem::path assets = std::filesystem::path(LINEUP_SOURCE_DIR) / "content" / "assets";
	for (const char* name : {"materials", "clips"})
	{
		const std::filesystem::path file = assets / (std::string(name) + ".json");
		if (!std::filesystem::exists(file))
		{
			// A missing file fails the test but the loop moves on, so the other table is still
			// checked.
			ADD_FAILURE() << file << " is missing";
			continue;
		}
		std::ifstream in(file);
		// With exceptions turned off, malformed JSON yields a discarded value, which the next line
		// tests before anything parses it.
		const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
		ASSERT_FALSE(doc.is_discarded()) << file << " is malformed JSON";
		LoadErrors errors;
		const bool ok = std::string(name) == "materials" ? MaterialLibrary::Parse(doc, errors) != nullptr : AudioClipLibrary::Parse(doc, errors) != nullptr;
		EXPECT_TRUE(ok) << file << "\n" << errors.ToString();
	}
}

} // namespace
} // namespace lineup
