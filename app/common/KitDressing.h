#pragma once
// lineup-kit coins and bricks: the route dressing's coin pass and the brick grid's draw, run from the
// command line.
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// A route file: {"vertices": [[x, y, z], ..], "navPoints": [[x, y, z], ..], "settings": {..}}.
/// `navPoints` may be empty; `settings` (optional) holds CoinsCreationScript tuning fields by name.
struct CoinRoute
{
	std::vector<Vec3> vertices;
	std::vector<Vec3> navPoints;
	nlohmann::json settings = nlohmann::json::object();
};

/// Reads a route file's JSON. On a problem, returns nothing and `error` names it ("vertices[2]:
/// expected [x, y, z] numbers").
std::optional<CoinRoute> ReadCoinRoute(const nlohmann::json& j, std::string& error);

/// Runs CoinsCreationScript's coin pass on `route` in a world of its own seeded with `seed` and
/// returns the accepted coin positions in creation order. Without `coinPrefabs` in the settings the
/// coins are plain markers; template names in the settings come from the build's content folder.
/// Nothing, with `error` naming the setting, when the settings are refused (an unknown or state
/// field, a wrong type, spacing bounds that could draw 0) or when rows are on and there is no vertex.
std::optional<std::vector<Vec3>> RunCoinPass(const CoinRoute& route, uint32_t seed, std::string& error);

/// Runs GenerationScript's draw (CreateRoad with no templates) and returns one line per row, one
/// character per column: 'o' a hole, the kind's digit, '.' no kind. `chances` holds at most 10 kinds.
std::vector<std::string> DrawBrickRows(int rows, int columns, float holeChance, const std::vector<float>& chances, uint32_t seed);

/// coins --route FILE [--seed N]: prints {"coins": [[x, y, z], ..]}. Exit 0; 1 for a route file that
/// cannot be read or is refused (the problem on `err`); 2 for a bad argument.
int KitCoins(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// bricks --rows R --columns C --hole P --chances A,B,.. [--seed N]: prints the drawn grid. Exit 0,
/// or 2 for a bad argument.
int KitBricks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
