#pragma once
// A component's count of the Update passes it rests through (World::RestClock).
#include <cstdint>

namespace lineup {

/// For a component whose Update, while it rests, would only add the frame time to a sum of its own.
struct FrameClock
{
	static constexpr uint32_t kAwake = ~uint32_t{0};
	/// Its place in the world's list of resting clocks; kAwake while it does not rest.
	uint32_t place = kAwake;
	/// The Update passes counted into its sum (World::UpdatePassesAt, low 32 bits).
	uint32_t counted = 0;
	bool Resting() const { return place != kAwake; }
};

} // namespace lineup
