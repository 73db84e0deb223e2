#pragma once
// One random look shared by every part of an object.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace lineup {

struct Material;

/// When created: one entry of `matArray` is drawn uniformly, once, and set as the shared material of
/// the mesh renderer of every direct child, in child order. Grandchildren and the object itself keep
/// their looks; an object without children is left as it is.
///
/// Content contract (checked at load): `matArray` is not empty, each entry names a material of
/// assets/materials.json, and every direct child carries a MeshRenderer (or SkinnedMeshRenderer).
class MaterialScript : public Component
{
public:
	/// Material names (assets/materials.json); the looks to choose from.
	std::vector<std::string> matArray;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Awake() override;

	/// The materials named by `matArray`, resolved at load; empty for a component built in code.
	const std::vector<const Material*>& Materials() const { return mMaterials; }

private:
	std::vector<const Material*> mMaterials;
};

} // namespace lineup
