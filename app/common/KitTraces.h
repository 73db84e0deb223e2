#pragma once
// lineup-kit traces: the trace of every level played by the bot and by each kept input script, one
// file each, for comparing two builds byte for byte.
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// traces --out DIR [--content DIR] [--inputs DIR]... [--seconds S]
/// For level n of the main scene's list (template levels/NAME): DIR/bot-NAME.jsonl is the trace of
/// the bot (seed 1) playing from a fresh data folder with the stored level n, and for each --inputs
/// folder F holding NAME.txt, DIR/F-NAME.jsonl is that script's trace. Exit 0 when every run went,
/// 1 when the content has errors or a run failed, 2 for a bad argument.
int KitTraces(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
