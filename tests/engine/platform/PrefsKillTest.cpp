// The preference file and its backup survive their writer being killed at any moment: a forked
// writer rewrites the file as fast as it can and is killed with SIGKILL at a random moment, 200 times
// over the same file; after each kill the main file holds one of the two last complete states, the
// backup the state before it (or the same one), and a damaged main file would lose one write at most.
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace lineup {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

constexpr const char* kCounter = "CurrentLevelQRT";
constexpr int kRuns = 200;
constexpr int kPadKeys = 40;

/// The state whose counter is n: the counter and padding keys that make the file several hundred bytes
/// long, so that a write cut short would show.
Values StateFor(int n)
{
	Values v{{kCounter, n}};
	for (int i = 0; i < kPadKeys; ++i)
		v["pad" + std::to_string(i)] = (i + 1) * 7919;
	return v;
}

/// The writer: opens the store, then stores counter n+1, n+2, ... for ever, each SetInt one complete
/// rewrite of the file; after each one it reports n on `report`.
[[noreturn]] void Writer(const fs::path& file, int report)
{
	Prefs p;
	bool damaged = false;
	p.onWarning = [&](const std::string&) { damaged = true; };
	p.Open(file, nullptr);
	if (damaged)
		::_exit(3);
	for (int n = p.GetInt(kCounter, 0) + 1;; ++n)
	{
		p.SetInt(kCounter, n);
		if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
			::_exit(4);
	}
}

/// Reads every whole number the writer reported; returns the last one, or `none` if it sent none.
int LastReported(int fd, int none)
{
	int last = none, n = 0;
	ssize_t got;
	while ((got = ::read(fd, &n, sizeof n)) == static_cast<ssize_t>(sizeof n))
		last = n;
	return last;
}

TEST(PrefsKill, AKilledWriterAlwaysLeavesOneOfTheTwoLastCompleteStates)
{
	test::TempFolder folder;
	const fs::path file = folder / "prefs.txt";
	{
		Prefs first;
		first.Open(file, nullptr);
		for (const auto& [key, value] : StateFor(0))
			first.SetInt(key, value);
		// Through state -1, so the backup holds a whole state from the start.
		first.SetInt(kCounter, -1);
		first.SetInt(kCounter, 0);
	}

	Random random(20240611u);
	// Up to 8 ms: from before the first write is done (the writer still opening) to deep in a run of
	// writes of two flushed files each.
	constexpr int kMaxDelayNs = 8'000'000;
	int lastComplete = 0;
	int betweenStates = 0; // kills that landed after a rename but before its report
	for (int run = 0; run < kRuns; ++run)
	{
		SCOPED_TRACE("run " + std::to_string(run));
		int pipeFds[2];
		ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
		const pid_t pid = ::fork();
		ASSERT_GE(pid, 0) << std::strerror(errno);
		if (pid == 0)
		{
			::close(pipeFds[0]);
			Writer(file, pipeFds[1]);
		}
		::close(pipeFds[1]);
		const timespec delay{0, random.Pick(0, kMaxDelayNs)};
		::nanosleep(&delay, nullptr);
		ASSERT_EQ(::kill(pid, SIGKILL), 0);
		int status = 0;
		ASSERT_EQ(::waitpid(pid, &status, 0), pid);
		ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself, status " << status;
		const int reported = LastReported(pipeFds[0], lastComplete);
		::close(pipeFds[0]);

		const std::optional<Values> stored = Prefs::Parse(test::TempFolder::Read(file));
		ASSERT_TRUE(stored.has_value()) << "the file does not parse after the kill";
		// The last reported state, or the next one if the kill fell between its rename and its report.
		const int n = stored->count(kCounter) ? stored->at(kCounter) : -1;
		ASSERT_TRUE(n == reported || n == reported + 1) << "stored " << n << ", last complete " << reported;
		ASSERT_EQ(*stored, StateFor(n));
		betweenStates += n == reported + 1 ? 1 : 0;
		lastComplete = n;

		// The backup, written whole before each replace of the main file, is the state before the
		// main file's, or the same one when the kill fell between the two renames.
		const std::optional<Values> backup = Prefs::Parse(test::TempFolder::Read(Prefs::BackupOf(file)));
		ASSERT_TRUE(backup.has_value()) << "the backup does not parse after the kill";
		const int b = backup->count(kCounter) ? backup->at(kCounter) : -1;
		ASSERT_TRUE(b == n || b == n - 1) << "backup " << b << ", main " << n;
		ASSERT_EQ(*backup, StateFor(b));
	}
	EXPECT_GT(lastComplete, 0) << "no write ever completed: the kills all came too early to test anything";
	RecordProperty("statesWritten", lastComplete);
	RecordProperty("killsBetweenRenameAndReport", betweenStates);

	// Nothing was ever set aside: no reader saw a damaged file.
	for (const auto& entry : fs::directory_iterator(folder.Path()))
	{
		const std::string name = entry.path().filename().string();
		EXPECT_TRUE(name == "prefs.txt" || name == "prefs.txt.tmp" || name == "prefs.txt.bak" || name == "prefs.txt.bak.tmp") << name;
	}
}

} // namespace
} // namespace lineup
