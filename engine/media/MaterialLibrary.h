#pragma once
// The content's named materials: content/assets/materials.json.
#include "engine/media/Material.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lineup {

class LoadErrors;

/// The JSON form: {"Red": [1, 0, 0, 1], "Grass": [0.3, 0.7, 0.2]}; colour components 0..1, alpha 1
/// when left out. Immutable once made, so Material pointers into it stay valid as long as it lives.
class MaterialLibrary
{
public:
	/// Reads a table; each problem goes to `errors` (field = the material's name), and then the
	/// result is null.
	static std::shared_ptr<const MaterialLibrary> Parse(const nlohmann::json& doc, LoadErrors& errors);

	/// For OnLoaded: the table of the content library being loaded, made once per library and kept
	/// for its life. Problems (no library, no or bad materials.json) are reported against `field`.
	static std::shared_ptr<const MaterialLibrary> FromContent(LoadErrors& errors, const std::string& field);

	/// For OnLoaded: the material named by a field. "" gives null and no error (the field is unset);
	/// an unknown name is an error against `field`. The result lives as long as the content library.
	static const Material* Lookup(LoadErrors& errors, const std::string& field, std::string_view name);

	/// A material by name, or null.
	const Material* Find(std::string_view name) const;
	const std::vector<Material>& All() const { return mMaterials; }

private:
	std::vector<Material> mMaterials;
};

} // namespace lineup
