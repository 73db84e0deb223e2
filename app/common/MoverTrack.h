#pragma once
// Where a scripted mover (MovingScript) will be, step by step: the bot learns a moving hazard's
// pattern and reads its future from it.
#include "engine/core/Math.h"

#include <vector>

namespace lineup {

class MovingScript;

/// Offsets of the mover's object from where it is now, one per physics step ahead: entry k is the
/// offset after k steps of `step` seconds (entry 0 is zero). Runs the mover's own rule (legs, pauses,
/// arrival windows, the wrap) from its current state.
std::vector<Vec3> MoverTrack(MovingScript& mover, float step, int steps);

} // namespace lineup
