#pragma once
// #include "render/gl/LineupRun.h": runs the lineup executable in a scratch folder of its own.
#include "render/gl/GlFrame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lineup {

/// A test fixture: each test gets an empty folder (removed afterwards) for its scripts, frames and
/// the game's data folder (`dir`/data).
class LineupRun : public testing::Test
{
protected:
	LineupRun()
	{
		dir = std::filesystem::temp_directory_path() / ("lineup-window-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
	}
	~LineupRun() override { std::filesystem::remove_all(dir); }

	/// Runs `lineup` with `args` and `environment` prefixed (VAR=value ...); returns the exit status
	/// and keeps the error output in `errors`.
	int Run(const std::string& args, const std::string& environment = "")
	{
		const std::filesystem::path log = dir / "stderr.txt";
		const std::string command = "env " + environment + " '" + std::string(LINEUP_WINDOW_EXE) + "' " + args + " > /dev/null 2> '" + log.string() + "'";
		const int status = std::system(command.c_str());
		std::ifstream in(log);
		std::ostringstream text;
		text << in.rdbuf();
		errors = text.str();
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
	std::string Prefs() const
	{
		std::ifstream in(dir / "data" / "prefs.txt");
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}

	std::filesystem::path dir;
	std::string errors;
};

} // namespace lineup
