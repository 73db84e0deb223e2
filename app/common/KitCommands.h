#pragma once
// lineup-kit: content tools, one subcommand each ("lineup-kit check [DIR]").
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// One subcommand. `run` gets the arguments after the subcommand's name and returns the exit status
/// (see ExitStatus in HeadlessRunner.h).
struct KitCommand
{
	const char* name;
	const char* arguments; ///< for the usage line: "[DIR]"
	const char* summary;
	int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

/// The subcommands, in usage order. A new tool is one more entry here.
const std::vector<KitCommand>& KitCommands();

/// Runs lineup-kit with `args` (after the program name). "help", "--help" or "-h" print the usage
/// (exit 0); no subcommand or an unknown one prints it to `err` (exit 2).
int RunKit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// check [DIR]: loads DIR/project.json and every template under DIR (default: the build's content
/// folder); prints each error as "file: object path: field: message" and then "N templates,
/// M errors". Exit 1 if there was any error.
int KitCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
