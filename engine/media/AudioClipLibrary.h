#pragma once
// The content's clip table: content/assets/clips.json.
#include "engine/media/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lineup {

class LoadErrors;

/// The JSON form:
///   {"win": {"length": 0.8, "wave": "square", "frequency": 523, "frequencyEnd": 1047, "gain": 0.5}}
/// Every key but "length" is optional (AudioClip's defaults); wave is sine, square, triangle, saw or
/// noise. Immutable once made, so AudioClip pointers into it stay valid as long as it lives.
class AudioClipLibrary
{
public:
	/// Reads a table; each problem goes to `errors` (field = "clip.key"), and then the result is null.
	static std::shared_ptr<const AudioClipLibrary> Parse(const nlohmann::json& doc, LoadErrors& errors);

	/// For OnLoaded: the table of the content library being loaded, made once per library and kept
	/// for its life. Problems (no library, no or bad clips.json) are reported against `field`.
	static std::shared_ptr<const AudioClipLibrary> FromContent(LoadErrors& errors, const std::string& field);

	/// For OnLoaded: the clip named by a field. "" gives null and no error; an unknown name is an
	/// error against `field`. The result lives as long as the content library.
	static const AudioClip* Lookup(LoadErrors& errors, const std::string& field, std::string_view name);

	/// A clip by name, or null.
	const AudioClip* Find(std::string_view name) const;
	const std::vector<AudioClip>& All() const { return mClips; }

private:
	std::vector<AudioClip> mClips;
};

} // namespace lineup
