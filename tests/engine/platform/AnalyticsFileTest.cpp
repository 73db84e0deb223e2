// The analytics file: one record per line, appended; a line cut short by a killed write keeps the
// next record off it, and reading skips the damaged line and keeps every whole one.
#include "engine/platform/Analytics.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

// Two whole records for the plain read test below, whose expected levels, won flag and score come
// straight from this text, so a change here needs the same change there.
constexpr const char* kStarted = R"({"name":"game_started","level":"3"})";
constexpr const char* kFinished = R"({"name":"game_finished","level":"4","won":true,"score":1.0})";

struct FileCase
{
	const char* name;
	const char* before;  ///< the file's text before the append; null: no file
	size_t records;      ///< whole records read after one game-started report is appended
	size_t damaged;      ///< lines skipped
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FileCase; a failing case is then shown by its name.
void PrintTo(const FileCase& c, std::ostream* os)
{
	*os << c.name;
}

class AnalyticsFile : public testing::TestWithParam<FileCase>
{
};

TEST_P(AnalyticsFile, AnAppendedRecordIsReadBackWholeWhateverTheFileHeld)
{
	const FileCase& c = GetParam();
	test::TempFolder folder;
	const auto file = folder / "data" / "analytics.jsonl";
	if (c.before != nullptr)
		folder.Write("data/analytics.jsonl", c.before);

	// In the case with a null text nothing was written first, so the report must also succeed when
	// the file is not there yet.
	FileAnalyticsSink sink(file);
	AnalyticsReport r;
	r.name = "game_started";
	r.level = "7";
	sink.Report(r);
	EXPECT_TRUE(sink.LastError().empty()) << sink.LastError();

	// No case expects 99, so the later check also proves that Read stores a count when it skipped
	// nothing.
	size_t damaged = 99;
	const std::vector<AnalyticsReport> read = FileAnalyticsSink::Read(file, &damaged);
	// Fatal on a mismatch, because back() below needs a non-empty vector.
	ASSERT_EQ(read.size(), c.records);
	EXPECT_EQ(damaged, c.damaged);
	EXPECT_EQ(read.back().name, "game_started");
	EXPECT_EQ(read.back().level, "7") << "the new record is on a line of its own";
	const std::string text = test::TempFolder::Read(file);
	// The expected line is 35 characters plus its newline, hence 36. Comparing the exact text also
	// pins the key order and that a game-started record carries no won or score.
	EXPECT_EQ(text.substr(text.size() - 36), std::string(R"({"level":"7","name":"game_started"})") + "\n");
}

// The new record counts in each total: a cut last line gives 1 old + 1 new = 2 whole and 1
// damaged, while a last line lacking just its newline still counts as whole. In the last case
// three lines are skipped: one is not JSON, one has no level, and one holds a string where won
// needs a boolean.
INSTANTIATE_TEST_SUITE_P(Table, AnalyticsFile,
	testing::Values(FileCase{"NoFile", nullptr, 1, 0}, FileCase{"EmptyFile", "", 1, 0},
		FileCase{"WholeLines", "{\"name\":\"game_started\",\"level\":\"3\"}\n{\"name\":\"game_finished\",\"level\":\"4\",\"won\":true,\"score\":1.0}\n", 3, 0},
		FileCase{"CutShortLastLine", "{\"name\":\"game_started\",\"level\":\"3\"}\n{\"name\":\"game_fini", 2, 1},
		FileCase{"CutShortOnlyLine", "{\"name\":\"game_sta", 1, 1},
		FileCase{"CutRightBeforeItsNewline", "{\"name\":\"game_started\",\"level\":\"3\"}", 2, 0},
		FileCase{"DamagedLinesBetweenWholeOnes", "{\"name\":\"game_started\",\"level\":\"3\"}\nnot json\n{\"name\":\"game_started\"}\n"
												 "{\"name\":\"game_finished\",\"level\":\"4\",\"won\":\"yes\",\"score\":1.0}\n",
			2, 3}),
	[](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(AnalyticsFileRead, RecordsKeepTheirFieldsAndAMissingFileHasNone)
{
	test::TempFolder folder;
	size_t damaged = 99;
	EXPECT_TRUE(FileAnalyticsSink::Read(folder / "none.jsonl", &damaged).empty());
	EXPECT_EQ(damaged, 0u);
	const auto file = folder.Write("a.jsonl", std::string(kStarted) + "\n" + kFinished + "\n");
	// The damaged count is optional: a caller that does not want it passes null.
	const std::vector<AnalyticsReport> read = FileAnalyticsSink::Read(file, nullptr);
	ASSERT_EQ(read.size(), 2u);
	EXPECT_EQ(read[0].name, "game_started");
	EXPECT_EQ(read[0].level, "3");
	EXPECT_EQ(read[1].name, "game_finished");
	EXPECT_EQ(read[1].level, "4");
	EXPECT_TRUE(read[1].won);
	EXPECT_EQ(read[1].score, 1.0f);
}

} // namespace
} // namespace lineup
