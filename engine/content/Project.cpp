#include "engine/content/Project.h"

#include "engine/content/LoadErrors.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lineup {

int ProjectSettings::LayerByName(std::string_view name) const
{
	for (int i = 0; i < 32; ++i)
		if (!layerNames[i].empty() && layerNames[i] == name)
			return i;
	return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const
{
	return tag.empty() || tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

ProjectSettings ProjectSettings::Defaults()
{
	ProjectSettings p;
	p.layerNames[0] = "Default";
	p.collides.fill(0xffffffffu);
	return p;
}

namespace {

bool ReadVec3(const nlohmann::json& j, Vec3& out)
{
	if (!j.is_array() || j.size() != 3)
		return false;
	for (int i = 0; i < 3; ++i)
		if (!j[i].is_number())
			return false;
	out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
	return true;
}

} // namespace

std::optional<ProjectSettings> ProjectSettings::Load(const std::filesystem::path& file, LoadErrors& errors)
{
	errors.file = file.string();
	errors.objectPath.clear();
	errors.component.clear();
	const size_t before = errors.Count();
	std::ifstream in(file, std::ios::binary);
	if (!in)
	{
		errors.Add("", "cannot open the project settings file");
		return std::nullopt;
	}
	std::stringstream text;
	text << in.rdbuf();
	nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
	if (j.is_discarded() || !j.is_object())
	{
		errors.Add("", "malformed JSON (expected one object)");
		return std::nullopt;
	}
	ProjectSettings p = Defaults();
	p.collides.fill(0);
	static const char* kKnown[] = {"layers", "collisions", "gravity", "fixedStep", "maxStepTime", "solverIterations", "tags", "cameraRigTag", "mainScene", "navWalkableTag"};
	for (auto it = j.begin(); it != j.end(); ++it)
		if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) == std::end(kKnown))
			errors.Add(it.key(), "unknown setting");

	if (j.contains("layers"))
	{
		const auto& l = j["layers"];
		if (!l.is_object())
			errors.Add("layers", "expected an object of index -> name");
		else
			for (auto it = l.begin(); it != l.end(); ++it)
			{
				int index = -1;
				try
				{
					size_t used = 0;
					index = std::stoi(it.key(), &used);
					if (used != it.key().size())
						index = -1;
				}
				catch (...)
				{
				}
				if (index < 0 || index > 31)
					errors.Add("layers." + it.key(), "layer index must be 0..31");
				else if (!it.value().is_string() || it.value().get<std::string>().empty())
					errors.Add("layers." + it.key(), "layer name must be a non-empty string");
				else
					p.layerNames[index] = it.value().get<std::string>();
			}
	}
	if (j.contains("collisions"))
	{
		// "collisions": {"Default": ["Default", "Ground"], ...} lists, per layer, the layers it meets.
		const auto& c = j["collisions"];
		if (!c.is_object())
			errors.Add("collisions", "expected an object of layer -> array of layers");
		else
			for (auto it = c.begin(); it != c.end(); ++it)
			{
				const int a = p.LayerByName(it.key());
				if (a < 0)
				{
					errors.Add("collisions." + it.key(), "unknown layer");
					continue;
				}
				if (!it.value().is_array())
				{
					errors.Add("collisions." + it.key(), "expected an array of layer names");
					continue;
				}
				for (const auto& other : it.value())
				{
					const int b = other.is_string() ? p.LayerByName(other.get<std::string>()) : -1;
					if (b < 0)
					{
						errors.Add("collisions." + it.key(), "unknown layer " + other.dump());
						continue;
					}
					p.collides[a] |= 1u << b;
					p.collides[b] |= 1u << a;
				}
			}
	}
	else
		p.collides.fill(0xffffffffu);
	if (j.contains("gravity") && !ReadVec3(j["gravity"], p.gravity))
		errors.Add("gravity", "expected [x, y, z]");
	auto readPositive = [&](const char* key, float& out) {
		if (!j.contains(key))
			return;
		if (!j[key].is_number() || j[key].get<float>() <= 0.0f)
			errors.Add(key, "expected a number above 0");
		else
			out = j[key].get<float>();
	};
	readPositive("fixedStep", p.fixedStep);
	readPositive("maxStepTime", p.maxStepTime);
	if (j.contains("solverIterations"))
	{
		if (!j["solverIterations"].is_number_integer() || j["solverIterations"].get<int>() < 1)
			errors.Add("solverIterations", "expected an integer of at least 1");
		else
			p.solverIterations = j["solverIterations"].get<int>();
	}
	if (j.contains("tags"))
	{
		if (!j["tags"].is_array())
			errors.Add("tags", "expected an array of strings");
		else
			for (const auto& t : j["tags"])
			{
				if (!t.is_string() || t.get<std::string>().empty())
					errors.Add("tags", "every tag must be a non-empty string");
				else
					p.tags.push_back(t.get<std::string>());
			}
	}
	auto readString = [&](const char* key, std::string& out) {
		if (!j.contains(key))
			return;
		if (!j[key].is_string() || j[key].get<std::string>().empty())
			errors.Add(key, "expected a non-empty string");
		else
			out = j[key].get<std::string>();
	};
	readString("cameraRigTag", p.cameraRigTag);
	readString("mainScene", p.mainScene);
	readString("navWalkableTag", p.navWalkableTag);
	if (!p.tags.empty() && !p.HasTag(p.cameraRigTag))
		errors.Add("cameraRigTag", "the camera-rig tag \"" + p.cameraRigTag + "\" is not in tags");
	if (errors.Count() != before)
		return std::nullopt;
	return p;
}

} // namespace lineup
