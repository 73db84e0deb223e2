/*
 * Turns the JSON clip table into an immutable list of AudioClip values and finds entries in it by
 * name. Lookup goes through FromContent, which has the content library build the table with Parse,
 * and then through Find. Parse carries on after a bad entry, so one load reports problems from the
 * whole table, and hands out a table only when it added none. FromContent gathers those messages
 * in a list of its own and passes them on under the caller's field.
 */
#include "engine/media/AudioClipLibrary.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace lineup {

namespace {

bool ReadWave(const nlohmann::json& j, Waveform& out)
{
	if (!j.is_string())
		return false;
	static const std::pair<const char*, Waveform> kWaves[] = {
		{"sine", Waveform::Sine}, {"square", Waveform::Square}, {"triangle", Waveform::Triangle},
		{"saw", Waveform::Saw}, {"noise", Waveform::Noise},
	};
	for (const auto& [name, wave] : kWaves)
		if (j.get<std::string>() == name)
		{
			out = wave;
			return true;
		}
	return false;
}

/// A finite number within [lo, hi]; `loOpen` excludes lo.
bool ReadNumber(const nlohmann::json& j, float lo, bool loOpen, float hi, float& out)
{
	if (!j.is_number())
		return false;
	const double v = j.get<double>();
	// With lo = 0, a length of 0 is refused because `loOpen` is true, while a gain of 0 passes.
	// `out` is written only on success, so a refused value leaves the clip's default in place.
	if (!std::isfinite(v) || v < lo || (loOpen && v == lo) || v > hi)
		return false;
	out = static_cast<float>(v);
	return true;
}

} // namespace

std::shared_ptr<const AudioClipLibrary> AudioClipLibrary::Parse(const nlohmann::json& doc, LoadErrors& errors)
{
	if (!doc.is_object())
	{
		errors.Add("", "a clip table must be a JSON object of name: {length, wave, frequency, frequencyEnd, gain}");
		return nullptr;
	}
	constexpr float kBig = 1.0e6f;
	auto lib = std::make_shared<AudioClipLibrary>();
	// The caller's list may already hold errors from elsewhere, so only growth past this count
	// rejects the table.
	const size_t before = errors.Count();
	for (auto it = doc.begin(); it != doc.end(); ++it)
	{
		const std::string& name = it.key();
		const nlohmann::json& desc = it.value();
		if (!desc.is_object())
		{
			errors.Add(name, "expected {length, wave, frequency, frequencyEnd, gain}");
			continue;
		}
		AudioClip clip;
		clip.name = name;
		bool hasEnd = false;
		for (auto k = desc.begin(); k != desc.end(); ++k)
		{
			const std::string field = name + "." + k.key();
			if (k.key() == "length")
			{
				if (!ReadNumber(k.value(), 0.0f, true, kBig, clip.length))
					errors.Add(field, "expected seconds > 0");
			}
			else if (k.key() == "wave")
			{
				if (!ReadWave(k.value(), clip.wave))
					errors.Add(field, "expected sine, square, triangle, saw or noise");
			}
			else if (k.key() == "frequency" || k.key() == "frequencyEnd")
			{
				float& f = k.key() == "frequency" ? clip.frequency : clip.frequencyEnd;
				hasEnd = hasEnd || k.key() == "frequencyEnd";
				if (!ReadNumber(k.value(), 0.0f, true, kBig, f))
					errors.Add(field, "expected Hz > 0");
			}
			else if (k.key() == "gain")
			{
				if (!ReadNumber(k.value(), 0.0f, false, 1.0f, clip.gain))
					errors.Add(field, "expected 0..1");
			}
			else
				errors.Add(field, "unknown key (expected length, wave, frequency, frequencyEnd, gain)");
		}
		if (!desc.contains("length"))
			errors.Add(name + ".length", "missing");
		// Decided after the loop so the order of the keys doesn't matter: with "frequency": 523
		// and no "frequencyEnd", both become 523 and the tone holds its pitch.
		if (!hasEnd)
			clip.frequencyEnd = clip.frequency;
		lib->mClips.push_back(std::move(clip));
	}
	if (errors.Count() != before)
		return nullptr;
	return lib;
}

std::shared_ptr<const AudioClipLibrary> AudioClipLibrary::FromContent(LoadErrors& errors, const std::string& field)
{
	if (errors.library == nullptr)
	{
		errors.AddField(field, "clips need the content library (assets/clips.json)");
		return nullptr;
	}
	TemplateLibrary& library = *errors.library;
	// Parse names fields inside the table, which would mean nothing to the caller. Collected here
	// first, "win.length" with "missing" is passed on against `field` as "assets/clips.json:
	// win.length: missing".
	LoadErrors local;
	std::shared_ptr<const AudioClipLibrary> table = library.Derived<AudioClipLibrary>("media/clips", [&] {
		const nlohmann::json* doc = library.Asset("clips", local);
		return doc == nullptr ? nullptr : Parse(*doc, local);
	});
	for (const LoadError& e : local.List())
		errors.AddField(field, "assets/clips.json: " + (e.field.empty() ? "" : e.field + ": ") + e.message);
	return table;
}

const AudioClip* AudioClipLibrary::Lookup(LoadErrors& errors, const std::string& field, std::string_view name)
{
	if (name.empty())
		return nullptr;
	// This pointer is released on return, so the returned clip relies on the content library
	// holding the table.
	std::shared_ptr<const AudioClipLibrary> table = FromContent(errors, field);
	if (table == nullptr)
		return nullptr;
	const AudioClip* c = table->Find(name);
	if (c == nullptr)
		errors.AddField(field, "unknown clip \"" + std::string(name) + "\" (not in assets/clips.json)");
	return c;
}

const AudioClip* AudioClipLibrary::Find(std::string_view name) const
{
	for (const AudioClip& c : mClips)
		if (c.name == name)
			return &c;
	return nullptr;
}

} // namespace lineup
