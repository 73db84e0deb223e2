#pragma once
// Which level a kit command works on, and the main scene created in a world playing it.
#include <optional>
#include <string>

namespace lineup {

class Template;
class TemplateLibrary;
class World;

/// A level named on a command line: a number of the campaign, or a template, which may or may not
/// be in the campaign's list (a level being made).
struct StagedLevel
{
	/// 1-based place in the campaign; 0 for a template that is not in its list.
	int number = 0;
	const Template* level = nullptr;
	/// "single", "crowd" or "numbers", with "+arrow" and "+travel" (see ModeOf).
	std::string mode;
};

/// Reads `name`: a whole number 1..length of the campaign, or a template name ("levels/level03").
/// A template that is in the campaign gets the number of its first place there. Nothing, with `error`
/// saying why, for a number out of range or a template that does not load (its load errors are
/// joined into `error`).
std::optional<StagedLevel> ResolveLevel(const std::string& name, const Template& mainScene, TemplateLibrary& library, std::string& error);

/// Creates `mainScene` in a fresh `world` (its templates set) so that it plays `level`: a campaign
/// level by its stored number (the world's preferences are written), any other template in place of
/// the level the flow made, with its navigation mesh. The flow finds the new level's hero as it
/// finds its own, so the go-on action starts it.
void StageLevel(World& world, const Template& mainScene, const StagedLevel& level);

} // namespace lineup
