/*
 * Renders a clip in one pass: each step works out the momentary frequency, reads the waveform at
 * the accumulated phase, applies the envelope and clamps the result. Oscillator and noise state
 * are locals started from constants, so nothing carries over between calls.
 */
#include "engine/render/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lineup {

std::vector<float> SynthesizeClip(const AudioClip& clip, int sampleRate)
{
	const int count = std::max(0, static_cast<int>(std::lround(clip.length * static_cast<float>(sampleRate))));
	std::vector<float> out(static_cast<size_t>(count));
	const double rate = sampleRate;
	// Both ends are held at 1 or more because the sweep divides by f0 and raises the ratio to a
	// power.
	const double f0 = std::max(clip.frequency, 1.0f);
	const double f1 = std::max(clip.frequencyEnd, 1.0f);
	const double attack = 0.005 * rate;
	const double fadeFrom = 0.7 * count;
	double phase = 0.0;     // cycles, fractional part used
	double noisePhase = 0.0; // noise holds
	uint32_t noiseState = 0x12345678u;
	float noise = 0.0f;
	for (int i = 0; i < count; ++i)
	{
		const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
		// Equal steps in time give equal ratios: 400 to 100 passes 200 halfway, not 250.
		const double f = f0 * std::pow(f1 / f0, u);
		const double p = phase - std::floor(phase);
		double v = 0.0;
		switch (clip.wave)
		{
		case Waveform::Sine: v = std::sin(2.0 * 3.14159265358979 * p); break;
		case Waveform::Square: v = (p < 0.5 ? 1.0 : -1.0) * 0.6; break;
		case Waveform::Triangle: v = 4.0 * std::abs(p - 0.5) - 1.0; break;
		case Waveform::Saw: v = (2.0 * p - 1.0) * 0.7; break;
		case Waveform::Noise:
			noisePhase += 8.0 * f / rate;
			if (noisePhase >= 1.0 || i == 0)
			{
				noisePhase -= std::floor(noisePhase);
				noiseState = noiseState * 1664525u + 1013904223u;
				noise = static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
			}
			v = noise;
			break;
		}
		double envelope = std::min(1.0, i / attack);
		if (i > fadeFrom)
			envelope *= std::max(0.0, 1.0 - (i - fadeFrom) / (count - fadeFrom));
		out[static_cast<size_t>(i)] = static_cast<float>(std::clamp(v * envelope * clip.gain, -1.0, 1.0));
		// Adding up the phase, rather than multiplying frequency by time, keeps the wave
		// continuous while the frequency changes.
		phase += f / rate;
	}
	return out;
}

} // namespace lineup
