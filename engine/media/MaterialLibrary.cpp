/*
 * Builds the named material table from JSON and looks materials up by name. Parse checks each
 * entry with ReadColor and returns a table only if it added no errors. FromContent has the content
 * library make that table from its "materials" asset, and Lookup resolves one name through it for
 * a component being loaded.
 */
#include "engine/media/MaterialLibrary.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace lineup {

namespace {

bool ReadColor(const nlohmann::json& j, Color& out)
{
	if (!j.is_array() || (j.size() != 3 && j.size() != 4))
		return false;
	// The fourth slot is left at 1 for a three-part colour, so [0.3, 0.7, 0.2] comes out opaque.
	float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	for (size_t i = 0; i < j.size(); ++i)
	{
		if (!j[i].is_number())
			return false;
		const double v = j[i].get<double>();
		// NaN fails this test too. `out` is assigned only after the loop, so a bad component never
		// leaves a half-read colour.
		if (!(v >= 0.0 && v <= 1.0))
			return false;
		c[i] = static_cast<float>(v);
	}
	out = Color(c[0], c[1], c[2], c[3]);
	return true;
}

} // namespace

std::shared_ptr<const MaterialLibrary> MaterialLibrary::Parse(const nlohmann::json& doc, LoadErrors& errors)
{
	if (!doc.is_object())
	{
		errors.Add("", "a material table must be a JSON object of name: [r, g, b, a]");
		return nullptr;
	}
	auto lib = std::make_shared<MaterialLibrary>();
	const size_t before = errors.Count();
	for (auto it = doc.begin(); it != doc.end(); ++it)
	{
		Material m;
		m.name = it.key();
		// An empty name is refused because Lookup takes "" to mean that no material is set, so
		// such an entry could not be reached through it.
		if (m.name.empty())
			errors.Add("\"\"", "a material needs a name");
		else if (!ReadColor(it.value(), m.color))
			errors.Add(m.name, "expected a colour [r, g, b] or [r, g, b, a], components 0..1");
		else
			lib->mMaterials.push_back(std::move(m));
	}
	// One bad entry rejects the whole table, but errors that were in the list beforehand don't
	// count.
	if (errors.Count() != before)
		return nullptr;
	return lib;
}

std::shared_ptr<const MaterialLibrary> MaterialLibrary::FromContent(LoadErrors& errors, const std::string& field)
{
	if (errors.library == nullptr)
	{
		errors.AddField(field, "materials need the content library (assets/materials.json)");
		return nullptr;
	}
	TemplateLibrary& library = *errors.library;
	// A separate list lets the table's own field names be folded into the message, as in
	// "assets/materials.json: Red: expected a colour...", while the error itself is filed under
	// `field`.
	LoadErrors local;
	std::shared_ptr<const MaterialLibrary> table = library.Derived<MaterialLibrary>("media/materials", [&] {
		const nlohmann::json* doc = library.Asset("materials", local);
		return doc == nullptr ? nullptr : Parse(*doc, local);
	});
	for (const LoadError& e : local.List())
		errors.AddField(field, "assets/materials.json: " + (e.field.empty() ? "" : e.field + ": ") + e.message);
	return table;
}

const Material* MaterialLibrary::Lookup(LoadErrors& errors, const std::string& field, std::string_view name)
{
	if (name.empty())
		return nullptr;
	std::shared_ptr<const MaterialLibrary> table = FromContent(errors, field);
	if (table == nullptr)
		return nullptr;
	const Material* m = table->Find(name);
	if (m == nullptr)
		errors.AddField(field, "unknown material \"" + std::string(name) + "\" (not in assets/materials.json)");
	return m;
}

const Material* MaterialLibrary::Find(std::string_view name) const
{
	for (const Material& m : mMaterials)
		if (m.name == name)
			return &m;
	return nullptr;
}

} // namespace lineup
