// Renderers: shared materials from the content's table and per-object material instances.
#include "engine/media/MaterialLibrary.h"
#include "engine/media/MediaContent.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Checks how renderers share a material and when they get a colour of their own. The fixture
// writes a small materials table, and SpawnCube loads one template once and instantiates it on
// each call, so its clones begin with the same material. The tests then set colours and materials
// through one renderer and read the others and the shared material to see what changed.
class MeshRendererTest : public testing::Test
{
protected:
	MeshRendererTest()
	{
		// "Green" leaves out its alpha, which is then taken as 1; the tests compare it with (0, 1,
		// 0, 1).
		content.WriteAsset("materials", R"({"Red": [1, 0, 0, 1], "Green": [0, 1, 0], "Ghost": [1, 1, 1, 0.25]})");
	}
	GameObject& SpawnCube()
	{
		// Loaded on the first call and kept, so later clones come from the same template. A failed
		// load leaves the pointer null and is tried again on the next call.
		if (mCube == nullptr)
			mCube = content.Load("cube", R"({"root": {"name": "Cube", "components": [
				{"type": "MeshRenderer", "mesh": "sphere", "material": "Red"}]}})");
		if (mCube == nullptr)
		{
			ADD_FAILURE() << content.errors.ToString();
			return content.world->scene().CreateObject("stand-in");
		}
		return content.world->scene().Instantiate(*mCube, Vec3(0.0f), kIdentityQuat);
	}
	MediaContent content;

private:
	const Template* mCube = nullptr;
};

TEST_F(MeshRendererTest, EachCloneColoursItsOwnMaterialInstance)
{
	MeshRenderer* a = SpawnCube().GetComponent<MeshRenderer>();
	MeshRenderer* b = SpawnCube().GetComponent<MeshRenderer>();
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(a->Mesh(), MeshShape::Sphere);
	// This compares pointers: two clones hold the very same material object, which is why the
	// later colour checks matter.
	EXPECT_EQ(a->GetMaterial(), b->GetMaterial()) << "one shared material";
	const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
	EXPECT_EQ(a->MaterialColor(), red);

	// From here a shows its own colour while GetMaterial still returns the shared material,
	// unchanged.
	a->SetColor(blue);
	EXPECT_EQ(a->MaterialColor(), blue);
	EXPECT_EQ(b->MaterialColor(), red) << "the other clone keeps its colour";
	EXPECT_EQ(a->GetMaterial()->color, red) << "the shared material is untouched";
	EXPECT_EQ(SpawnCube().GetComponent<MeshRenderer>()->MaterialColor(), red) << "new clones start from the material";

	// A new material replaces the instance: the renderer shows the material's own colour again.
	ASSERT_TRUE(a->SetMaterial("Green"));
	EXPECT_EQ(a->MaterialName(), "Green");
	EXPECT_EQ(a->MaterialColor(), Color(0, 1, 0, 1));
	// A failed lookup returns false and keeps "Green", and b has stayed on "Red" throughout.
	EXPECT_FALSE(a->SetMaterial("Mauve"));
	EXPECT_EQ(a->MaterialName(), "Green");
	EXPECT_EQ(b->MaterialName(), "Red");
}

TEST_F(MeshRendererTest, TemplateColourStartsTheInstanceAndSkinnedRenderersAreRenderers)
{
	GameObject& o = content.Spawn("figure", R"({"root": {"name": "Figure", "components": [
		{"type": "SkinnedMeshRenderer", "material": "Ghost", "color": [0.5, 0.5, 0.5, 1], "shown": false}]}})");
	// Asking for the base type finds the skinned renderer, so code that handles MeshRenderer
	// covers both.
	MeshRenderer* r = o.GetComponent<MeshRenderer>();
	ASSERT_NE(r, nullptr);
	EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(r), nullptr);
	// The template names no mesh; Capsule is what a skinned renderer gets by default.
	EXPECT_EQ(r->Mesh(), MeshShape::Capsule);
	// The template's colour goes to the instance only: the next line still finds Ghost's own white
	// at alpha 0.25.
	EXPECT_EQ(r->MaterialColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
	EXPECT_EQ(r->GetMaterial()->color, Color(1, 1, 1, 0.25f));
	EXPECT_FALSE(r->IsShown());
	r->Show(true);
	EXPECT_TRUE(r->IsShown());
}

TEST_F(MeshRendererTest, GameCodeResolvesMaterialsByNameAtLoad)
{
	LoadErrors errors;
	errors.library = content.library.get();
	// The component name becomes the first half of the reported field, as in
	// "MaterialScript.matArray[2]".
	errors.component = "MaterialScript";
	const Material* green = MaterialLibrary::Lookup(errors, "matArray[0]", "Green");
	// An empty name means no material: the result is null but no error is added, unlike the
	// unknown name below, which gives null and an error.
	EXPECT_EQ(MaterialLibrary::Lookup(errors, "matArray[1]", ""), nullptr);
	EXPECT_TRUE(errors.Empty()) << errors.ToString();
	EXPECT_EQ(MaterialLibrary::Lookup(errors, "matArray[2]", "Mauve"), nullptr);
	EXPECT_TRUE(HasError(errors, "MaterialScript.matArray[2]", "Mauve"));

	ASSERT_NE(green, nullptr);
	MeshRenderer* r = SpawnCube().GetComponent<MeshRenderer>();
	r->SetMaterial(green);
	EXPECT_EQ(r->MaterialColor(), Color(0, 1, 0, 1));
	r->SetMaterial(nullptr);
	EXPECT_EQ(r->MaterialColor(), Color(1.0f)) << "no material is plain white";
}

} // namespace
} // namespace lineup
