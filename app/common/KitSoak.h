#pragma once
// lineup-kit soak: the whole campaign played over and over in one world, watching memory.
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// soak [--content DIR] [--passes N] [--seed S] [--limit PERCENT]
/// Plays like lineup-headless --bot, as a player who never closes the game: one world, the main scene
/// created once, and the level flow cycling back to the first level after the last. A pass is the
/// whole campaign, from its first level until the stored level number has gone past its last one
/// (levels lost on the way are retried); pass k is played by a new bot seeded S + k - 1. Prints one
/// line per pass (levels won, lost levels retried, game seconds, resident memory, heap in use), then the memory
/// after the first pass against the end. Exit 0 when every pass finished and the resident memory at
/// the end is within PERCENT (default 10) of the memory after the first pass; 1 when a pass did not
/// finish, memory grew more, or the content has errors; 2 for a bad argument.
int KitSoak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
