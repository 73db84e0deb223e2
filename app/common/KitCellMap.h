#pragma once
// lineup-kit map and path: the cell map's creation pass and path search, run from the command line.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// A field read from a map file: {"width": W, "height": H, "cells": [[...], ...], "banned": [...]},
/// where cells[x][y] is the colour of column x, row y (-1 for empty) and banned lists wall colours.
struct CellMapFile
{
	int width = 0;
	int height = 0;
	std::vector<std::vector<int>> cells; ///< [x][y]
	std::vector<int> banned;
};

/// Reads a map file's JSON. On a problem, returns nothing and `error` names it ("cells[3][7]:
/// expected an integer colour, -1 for empty").
std::optional<CellMapFile> ReadCellMapFile(const nlohmann::json& j, std::string& error);

/// map --chances C0,C1,.. [--width W] [--height H] [--seed N] [--same S0,S1,..] [--walls K,..]
///     [--hole P] [--json]
/// Runs MapCreationScript's creation pass (the listed wall colours get cube templates that are not
/// tagged "Obstacles") and prints the field: as text, one line per row from the last row (top) to
/// row 0 (bottom), one character per column (the colour as a digit, then a..z for colours 10 to
/// 35, '.' for empty); or with --json in the map file format. Exit 0, or 2 for a bad argument or a
/// field the cell map refuses.
int KitMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// path --map FILE --start X,Y --endz Z [--borders B] [--cost-only]
/// Loads the map into a MapCreationScript and prints one JSON line: {"cost": C, "path": [[x, y],
/// ...]} from FindThePath (goal first, start last; the cost is the goal's in the final search), or
/// with --cost-only {"cost": C} from FindPath. A search that finds no way prints {"error": "..."}
/// and exits 1; a map file that cannot be read exits 1 with the problem on `err`; a bad argument
/// exits 2.
int KitPath(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
