#pragma once
// A sound effect described by synthesis settings, so no sound file is needed.
#include <string>

namespace lineup {

enum class Waveform
{
	Sine,
	Square,
	Triangle,
	Saw,
	Noise,
};

/// One tone sweeping from `frequency` to `frequencyEnd` over `length`; the back end synthesises it.
struct AudioClip
{
	std::string name;
	float length = 0.2f;         ///< seconds; > 0
	Waveform wave = Waveform::Sine;
	float frequency = 440.0f;    ///< Hz at the start; > 0
	float frequencyEnd = 440.0f; ///< Hz at the end; > 0
	float gain = 0.5f;           ///< 0..1, before the source's volume
};

} // namespace lineup
