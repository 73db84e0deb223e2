#pragma once
// Draws a primitive mesh with a material; headless it only keeps what would be drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Material.h"

#include <memory>
#include <string>
#include <string_view>

namespace lineup {

class MaterialLibrary;

enum class MeshShape
{
	Box,
	Sphere,
	Capsule,
	Cylinder,
	Plane,
};

/// "box", "sphere", "capsule", "cylinder", "plane"; false for another name.
bool MeshShapeFromName(std::string_view name, MeshShape& out);
const char* MeshShapeName(MeshShape shape);

/// The shared material (from the content's material table, or none: plain white) is never changed
/// here; SetColor gives this renderer a material instance of its own colour. The string fields are
/// read at load: objects built in code use SetMesh and SetMaterial instead.
class MeshRenderer : public Component
{
public:
	std::string mesh = "box";
	/// Name in assets/materials.json; "" for none (white).
	std::string material;
	bool shown = true;
	/// Colour of the object's own material instance to start with; alpha 0 (the default) keeps the
	/// material's colour.
	Color color{0.0f, 0.0f, 0.0f, 0.0f};

	bool IsShown() const { return shown; }
	void Show(bool on) { shown = on; }

	MeshShape Mesh() const { return mShape; }
	void SetMesh(MeshShape shape) { mShape = shape; }

	/// The shared material; null for none.
	const Material* GetMaterial() const { return mMaterial; }
	/// Name of the shared material; "" for none.
	const std::string& MaterialName() const;
	/// Replaces the shared material (null for none) and drops the instance colour, so the renderer
	/// shows the new material's own colour. `m` must outlive the renderer (content materials do).
	void SetMaterial(const Material* m);
	/// The same, by name in the content's material table; false (nothing changed) if the name is
	/// unknown or the renderer was not loaded from content.
	[[nodiscard]] bool SetMaterial(std::string_view name);
	/// The table SetMaterial(name) looks in; loaded renderers have the content's.
	void SetMaterialLibrary(std::shared_ptr<const MaterialLibrary> table);

	/// The colour shown: the instance colour if one was set, else the material's, else white.
	Color MaterialColor() const;
	/// Sets this renderer's own instance colour; the shared material and other renderers keep theirs.
	void SetColor(const Color& c);
	bool HasInstanceColor() const { return mHasInstanceColor; }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;

private:
	MeshShape mShape = MeshShape::Box;
	const Material* mMaterial = nullptr;
	std::shared_ptr<const MaterialLibrary> mLibrary;
	Color mInstanceColor{1.0f};
	bool mHasInstanceColor = false;
};

} // namespace lineup
