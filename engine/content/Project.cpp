/*
 * Turns the project settings JSON into a ProjectSettings value, or reports what is wrong with it.
 * Load starts from Defaults and overwrites a setting only when its key is present and valid, so an
 * absent key keeps its default. Once the text has parsed, a bad setting does not stop the reading:
 * errors pile up, and the count at the end decides whether a value is returned. Layers must be
 * read before collisions, which look their names up through LayerByName, and tags before the
 * camera-rig check.
 */
#include "engine/content/Project.h"

#include "engine/content/LoadErrors.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lineup {

int ProjectSettings::LayerByName(std::string_view name) const
{
	// Unnamed slots are skipped, so an empty name gives -1 and not the first free slot. If two
	// slots share a name, the lower index wins.
	for (int i = 0; i < 32; ++i)
		if (!layerNames[i].empty() && layerNames[i] == name)
			return i;
	return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const
{
	// No tag at all, written as "" or "Untagged", counts as known even though the tag list need
	// not hold it.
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

// Working ranges of the physics settings. Outside them the loop cannot keep up (a step far shorter
// than a frame), never steps (a step longer than any frame), or the solver's numbers blow up.
constexpr double kMinFixedStep = 0.001;
constexpr double kMaxFixedStep = 0.1;
constexpr double kMaxStepTimeLimit = 1.0;
constexpr double kMaxGravity = 1000.0;
constexpr int64_t kMaxSolverIterations = 1000;

/// A finite JSON number in [lo, hi] (read as a double: a float overflows to infinity on 1e300).
bool ReadNumberIn(const nlohmann::json& j, double lo, double hi, double& out)
{
	if (!j.is_number())
		return false;
	const double v = j.get<double>();
	if (!std::isfinite(v) || v < lo || v > hi)
		return false;
	out = v;
	return true;
}

bool ReadVec3(const nlohmann::json& j, double limit, Vec3& out)
{
	if (!j.is_array() || j.size() != 3)
		return false;
	// Reads into a local array first, so a bad third number leaves `out` untouched.
	double v[3];
	for (int i = 0; i < 3; ++i)
		if (!ReadNumberIn(j[i], -limit, limit, v[i]))
			return false;
	out = Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
	return true;
}

std::string Number(double v)
{
	// A stream prints at most six significant digits and drops trailing zeros: 0.001 stays
	// "0.001", where std::to_string would give "0.001000".
	std::ostringstream s;
	s << v;
	return s.str();
}

} // namespace

std::optional<ProjectSettings> ProjectSettings::Load(const std::filesystem::path& file, LoadErrors& errors)
{
	errors.file = file.string();
	errors.objectPath.clear();
	errors.component.clear();
	// The caller's list may already hold errors from other files, so success is judged by growth
	// from this count.
	const size_t before = errors.Count();
	std::ifstream in(file, std::ios::binary);
	if (!in)
	{
		errors.Add("", "cannot open the project settings file");
		return std::nullopt;
	}
	std::stringstream text;
	text << in.rdbuf();
	// With the last argument false, a syntax error gives a discarded value instead of an
	// exception.
	nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
	if (j.is_discarded() || !j.is_object())
	{
		errors.Add("", "malformed JSON (expected one object)");
		return std::nullopt;
	}
	ProjectSettings p = Defaults();
	// Listed pairs are added to an empty matrix. When "collisions" is absent, the matrix is filled
	// again below, so that every layer meets every layer.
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
					// std::stoi stops at the first character that is not a digit: "3x" gives 3
					// with one character used out of two, so it is refused here. A key with no
					// number, or one too large for int, throws and leaves index at -1.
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
					// Both directions are set, so a pair needs naming from one side only. If layer
					// 0 lists layer 3, collides[0] gains 8 (bit 3) and collides[3] gains 1 (bit
					// 0).
					p.collides[a] |= 1u << b;
					p.collides[b] |= 1u << a;
				}
			}
	}
	else
		p.collides.fill(0xffffffffu);
	if (j.contains("gravity") && !ReadVec3(j["gravity"], kMaxGravity, p.gravity))
		errors.Add("gravity", "expected [x, y, z] with each number from -" + Number(kMaxGravity) + " to " + Number(kMaxGravity) + " (m/s²)");
	// An absent key counts as read, because the default already in `out` is valid. False means
	// only that a value was present and refused.
	auto readSeconds = [&](const char* key, double lo, double hi, float& out) {
		double v = 0.0;
		if (!j.contains(key))
			return true;
		if (!ReadNumberIn(j[key], lo, hi, v))
		{
			errors.Add(key, "expected a number from " + Number(lo) + " to " + Number(hi) + " (seconds)");
			return false;
		}
		out = static_cast<float>(v);
		return true;
	};
	// A frame's catch-up holds at least one step (below that the steps fall behind real time for
	// good) and at most a second of them.
	const bool stepRead = readSeconds("fixedStep", kMinFixedStep, kMaxFixedStep, p.fixedStep);
	const bool capRead = readSeconds("maxStepTime", kMinFixedStep, kMaxStepTimeLimit, p.maxStepTime);
	// Compared only when neither value was refused, or a leftover default could cause a second,
	// misleading error. Defaults do take part: maxStepTime 0.01 on its own fails against the
	// default fixedStep of 0.02.
	if (stepRead && capRead && p.maxStepTime < p.fixedStep)
		errors.Add("maxStepTime", "expected at least fixedStep (" + Number(p.fixedStep) + " s)");
	if (j.contains("solverIterations"))
	{
		const auto& n = j["solverIterations"];
		// Compared as a 64-bit integer first: a huge value must not wrap into range.
		const bool integer = n.is_number_integer() && (n.is_number_unsigned() ? n.get<uint64_t>() <= uint64_t(kMaxSolverIterations) : true);
		const int64_t v = integer ? n.get<int64_t>() : 0;
		if (!integer || v < 1 || v > kMaxSolverIterations)
			errors.Add("solverIterations", "expected an integer from 1 to " + std::to_string(kMaxSolverIterations));
		else
			p.solverIterations = static_cast<int>(v);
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
	// An empty tag list turns this check off. With a list, the default rig tag must be in it too,
	// even if the file never sets cameraRigTag.
	if (!p.tags.empty() && !p.HasTag(p.cameraRigTag))
		errors.Add("cameraRigTag", "the camera-rig tag \"" + p.cameraRigTag + "\" is not in tags");
	// A single error, even an unknown key, discards the whole result, so a caller never gets
	// half-read settings.
	if (errors.Count() != before)
		return std::nullopt;
	return p;
}

} // namespace lineup
