/*
 * Keeps what a renderer should draw: a shape, an optional shared material and an optional colour
 * of its own. OnLoaded turns the string fields into that state, and the setters then change the
 * state without touching the strings. MaterialColor picks the colour to show, the instance colour
 * before the material's. Holding the table keeps the material pointer found in it valid and lets
 * SetMaterial work by name later.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/media/MaterialLibrary.h"

namespace lineup {

namespace {

struct ShapeName
{
	const char* name;
	MeshShape shape;
};
constexpr ShapeName kShapes[] = {
	{"box", MeshShape::Box},
	{"sphere", MeshShape::Sphere},
	{"capsule", MeshShape::Capsule},
	{"cylinder", MeshShape::Cylinder},
	{"plane", MeshShape::Plane},
};

// MaterialName returns a reference, so the no-material case needs a string that outlives the call.
const std::string kNoMaterial;

} // namespace

bool MeshShapeFromName(std::string_view name, MeshShape& out)
{
	for (const ShapeName& s : kShapes)
		if (name == s.name)
		{
			out = s.shape;
			return true;
		}
	return false;
}

const char* MeshShapeName(MeshShape shape)
{
	for (const ShapeName& s : kShapes)
		if (s.shape == shape)
			return s.name;
	// Reached only for a value outside kShapes, so a new MeshShape needs an entry there to be
	// named and loaded.
	return "?";
}

void MeshRenderer::Reflect(Fields& f)
{
	f("mesh", mesh);
	f("material", material);
	f("shown", shown);
	f("color", color);
}

void MeshRenderer::OnLoaded(LoadErrors& errors)
{
	// An unknown name leaves mShape as it was, since `out` is written only on a match.
	if (!MeshShapeFromName(mesh, mShape))
		errors.AddField("mesh", "unknown mesh \"" + mesh + "\" (expected box, sphere, capsule, cylinder or plane)");
	if (!(color.r >= 0.0f && color.r <= 1.0f && color.g >= 0.0f && color.g <= 1.0f && color.b >= 0.0f && color.b <= 1.0f && color.a >= 0.0f && color.a <= 1.0f))
		errors.AddField("color", "colour components must be within 0..1");
	mMaterial = nullptr;
	mLibrary.reset();
	if (!material.empty())
	{
		mLibrary = MaterialLibrary::FromContent(errors, "material");
		if (mLibrary != nullptr)
		{
			mMaterial = mLibrary->Find(material);
			if (mMaterial == nullptr)
				errors.AddField("material", "unknown material \"" + material + "\" (not in assets/materials.json)");
		}
	}
	else if (errors.library != nullptr)
	{
		// Kept for SetMaterial(name) at run time; a renderer that names no material does not
		// depend on the table, so its problems are not this renderer's.
		LoadErrors ignored;
		// FromContent finds the table through this pointer; without it the renderer would get
		// none.
		ignored.library = errors.library;
		mLibrary = MaterialLibrary::FromContent(ignored, "material");
	}
	// Alpha decides, not the colour: {1, 0, 0, 0} keeps the material's colour, while {1, 0, 0,
	// 0.5} starts with a half-transparent red instance.
	mHasInstanceColor = color.a > 0.0f;
	mInstanceColor = color;
}

void MeshRenderer::OnCloned(const Component& source)
{
	// The clone gets the resolved state, including an instance colour set after load, which the
	// `color` field doesn't show.
	const auto& s = static_cast<const MeshRenderer&>(source);
	mShape = s.mShape;
	mMaterial = s.mMaterial;
	mLibrary = s.mLibrary;
	mHasInstanceColor = s.mHasInstanceColor;
	mInstanceColor = s.mInstanceColor;
}

const std::string& MeshRenderer::MaterialName() const
{
	return mMaterial == nullptr ? kNoMaterial : mMaterial->name;
}

void MeshRenderer::SetMaterial(const Material* m)
{
	mMaterial = m;
	mHasInstanceColor = false;
}

bool MeshRenderer::SetMaterial(std::string_view name)
{
	// Both a missing table and an unknown name end in null and return before anything changes, so
	// the instance colour survives a failed call.
	const Material* m = mLibrary == nullptr ? nullptr : mLibrary->Find(name);
	if (m == nullptr)
		return false;
	SetMaterial(m);
	return true;
}

void MeshRenderer::SetMaterialLibrary(std::shared_ptr<const MaterialLibrary> table)
{
	mLibrary = std::move(table);
}

Color MeshRenderer::MaterialColor() const
{
	if (mHasInstanceColor)
		return mInstanceColor;
	return mMaterial == nullptr ? Color(1.0f) : mMaterial->color;
}

void MeshRenderer::SetColor(const Color& c)
{
	mInstanceColor = c;
	mHasInstanceColor = true;
}

} // namespace lineup
