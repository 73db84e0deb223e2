/*
 * Turns material names into pointers at load and gives one randomly drawn material to all direct
 * children in Awake. Awake reads the resolved list, not the names, so that list has to be filled
 * by OnLoaded or copied by OnCloned first.
 */
#include "game/blocks/MaterialScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/MaterialLibrary.h"
#include "engine/media/MeshRenderer.h"

namespace lineup {

void MaterialScript::Reflect(Fields& f)
{
	f("matArray", matArray);
}

void MaterialScript::OnLoaded(LoadErrors& errors)
{
	// Starting empty keeps a repeated load from adding the same materials twice.
	mMaterials.clear();
	if (matArray.empty())
		errors.AddField("matArray", "needs at least one material to choose from");
	for (size_t i = 0; i < matArray.size(); ++i)
	{
		const std::string field = "matArray[" + std::to_string(i) + "]";
		if (matArray[i].empty())
		{
			errors.AddField(field, "must name a material");
			continue;
		}
		// Names that fail to resolve are left out, so positions here need not match matArray: if
		// the second of 3 fails, index 1 holds the third.
		if (const Material* m = MaterialLibrary::Lookup(errors, field, matArray[i]))
			mMaterials.push_back(m);
	}
	for (const GameObject* child : gameObject().Children())
		if (child->GetComponent<MeshRenderer>() == nullptr)
			errors.Add(errors.component, "child \"" + child->Name() + "\" carries no MeshRenderer to take the material");
}

void MaterialScript::OnCloned(const Component& source)
{
	// The resolved list is not among the reflected fields, so it is carried over here.
	mMaterials = static_cast<const MaterialScript&>(source).mMaterials;
}

void MaterialScript::Awake()
{
	// Drawn once, outside the loop, so that the children match each other.
	const int index = world().random().Range(0, static_cast<int>(mMaterials.size()));
	if (mMaterials.empty())
		return;
	const Material* look = mMaterials[static_cast<size_t>(index)];
	for (GameObject* child : gameObject().Children())
		if (MeshRenderer* r = child->GetComponent<MeshRenderer>())
			r->SetMaterial(look);
}

} // namespace lineup
