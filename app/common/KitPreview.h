#pragma once
// lineup-kit preview: a level's picture from above, with the bot's run on it if asked.
#include "app/common/LevelPicture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

class GameContent;
class Template;
struct BotRoute;
struct StagedLevel;

/// The level as built: `level` staged in a fresh world of `content` (seed `seed`), run for a few
/// frames with no input so that whatever builds itself at the start (cell maps, route dressing) has
/// done so, then surveyed.
LevelSurvey SurveyStagedLevel(GameContent& content, const Template& mainScene, const StagedLevel& level, uint32_t seed);

/// The picture's heading: the level's number and title, its template and mode, and how the bot's
/// run went (`route` may be null; `seed` is its seed).
std::vector<std::string> PictureHeading(const StagedLevel& level, const BotRoute* route, uint32_t seed);

/// preview LEVEL --png FILE [--bot] [--seed N] [--content DIR] [--scale PX] [--seconds S]
/// LEVEL is a campaign level number or a template name. Writes the picture; with --bot, plays the
/// level with the bot first and draws its run. Exit 0 when the picture was written (whether or not
/// the bot won), 1 for content errors or a file that cannot be written, 2 for a bad argument.
int KitPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
