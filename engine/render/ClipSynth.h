#pragma once
// Sound effects made from a clip's synthesis settings.
#include "engine/media/AudioClip.h"

#include <vector>

namespace lineup {

/// Mono samples in -1..1 at `sampleRate` Hz (> 0), length × sampleRate of them: the clip's wave
/// sweeping exponentially from `frequency` to `frequencyEnd`, times `gain`, with a 5 ms attack and
/// a fade over the last 30% so it neither clicks in nor out. Noise is held for 1/(8 × frequency)
/// seconds, so a lower frequency gives a duller noise. The same clip always gives the same samples.
std::vector<float> SynthesizeClip(const AudioClip& clip, int sampleRate);

} // namespace lineup
