// The preference store: file format, atomic replace, the backup of the state before each write,
// damaged files set aside and restored from the backup, unwritable folders.
#include "engine/platform/Prefs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lineup {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

/// A store in a fresh folder, with its warnings recorded.
class PrefsFixture : public testing::Test
{
protected:
	// Rebuilt from the folder on each call and purely a name: asking for it creates nothing, so a
	// test decides for itself whether the file exists before opening.
	fs::path File() const { return folder / "prefs.txt"; }

	// The handler must be set before the store opens, because damage is found and reported during
	// Open itself. The lambda captures the fixture, so a store opened here must not outlive it.
	void Open(Prefs& p)
	{
		p.onWarning = [this](const std::string& m) { warnings.push_back(m); };
		p.Open(File(), &openWarning);
	}

	/// Every entry of the folder, by name.
	std::vector<std::string> Entries() const
	{
		std::vector<std::string> names;
		for (const auto& e : fs::directory_iterator(folder.Path()))
			names.push_back(e.path().filename().string());
		// The order of directory_iterator is unspecified, so the names are sorted to make
		// comparisons with a literal list valid on every platform.
		std::sort(names.begin(), names.end());
		return names;
	}

	test::TempFolder folder;
	// Grows across all stores opened in one test. A test that opens several must clear it or count
	// the total.
	std::vector<std::string> warnings;
	// Handed by address to every Open, so it receives the text the opening call reports, which
	// tests compare with the recorded warning.
	std::string openWarning;
};

TEST(PrefsFormat, RoundTripsAndRejectsEveryCutOrDamagedText)
{
	// The values cover a negative number and the largest 32-bit integer, and the third key uses
	// the dot, the dash and the underscore.
	const Values values{{"CurrentLevelQRT", 12}, {"RubiesQRT", -3}, {"a.b-c_9", 2147483647}};
	const std::string text = Prefs::Serialize(values);
	EXPECT_EQ(Prefs::Parse(text), values);
	// An empty store still has a text of its own that parses to an empty map. That is different
	// from an empty file, which is refused below.
	EXPECT_EQ(Prefs::Parse(Prefs::Serialize({})), Values{});

	// A write cut short at any byte is detected.
	for (size_t n = 0; n < text.size(); ++n)
		EXPECT_FALSE(Prefs::Parse(text.substr(0, n))) << "prefix of " << n << " bytes";

	// Each text breaks the format in its own way. 2147483648 is one more than the largest value
	// accepted above. The zero-filled text uses the count constructor, since a literal would end
	// at its first zero byte.
	const std::string damaged[] = {
		"",
		"lineup-prefs 2\nend 0\n",                     // unknown version
		"lineup-prefs 1\na=1\n",                       // no end line
		"lineup-prefs 1\na=1\nend 2\n",                // count does not match
		"lineup-prefs 1\na=1\na=2\nend 2\n",           // duplicate key
		"lineup-prefs 1\na=x\nend 1\n",                // not a number
		"lineup-prefs 1\na=2147483648\nend 1\n",       // outside 32 bits
		"lineup-prefs 1\nbad key=1\nend 1\n",          // key outside the charset
		"lineup-prefs 1\na=1\nend 1\nb=2\n",           // text after the end line
		"lineup-prefs 1\r\na=1\r\nend 1\r\n",          // line ends changed
		std::string(16, '\0'),                          // zero-filled
	};
	// PrintToString escapes line ends and zero bytes, so a failing text can be told from the
	// others in the message.
	for (const std::string& t : damaged)
		EXPECT_FALSE(Prefs::Parse(t)) << testing::PrintToString(t);
}

TEST(PrefsKeys, OnlyTheSafeCharsetIsAccepted)
{
	// The length limit is tested from both sides: 64 characters pass here and 65 fail in the list
	// below, where the empty key is refused too.
	for (const std::string& good : {std::string("CurrentLevelQRT"), std::string("a"), std::string("x.y-z_0"), std::string(64, 'k')})
		EXPECT_TRUE(Prefs::IsValidKey(good)) << good;
	for (const std::string& bad : {std::string(), std::string("a b"), std::string("a=b"), std::string("a\nb"),
			 std::string("../x"), std::string("é"), std::string(65, 'k')})
		EXPECT_FALSE(Prefs::IsValidKey(bad)) << bad;
}

TEST(PrefsMemory, DefaultsAndRefusedKeysWithoutAFile)
{
	// Open is not called, so everything here happens in memory, with no path to write to.
	Prefs p;
	std::vector<std::string> warnings;
	std::vector<std::pair<std::string, int>> sets;
	p.onWarning = [&](const std::string& m) { warnings.push_back(m); };
	p.onSet = [&](const std::string& k, int v) { sets.emplace_back(k, v); };

	// Asking with a default must not store it, which is why HasKey is still false on the next
	// line.
	EXPECT_EQ(p.GetInt("CurrentLevelQRT", 1), 1);
	EXPECT_FALSE(p.HasKey("CurrentLevelQRT"));
	p.SetInt("CurrentLevelQRT", 4);
	EXPECT_EQ(p.GetInt("CurrentLevelQRT", 1), 4);

	p.SetInt("bad key", 9);
	EXPECT_FALSE(p.HasKey("bad key"));
	// SetInt was called twice but only the accepted key reached onSet. A listener can rely on
	// hearing just of values that were stored.
	EXPECT_EQ(sets, (std::vector<std::pair<std::string, int>>{{"CurrentLevelQRT", 4}}));
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("bad key"), std::string::npos);
}

TEST_F(PrefsFixture, MissingFileGivesDefaultsQuietly)
{
	Prefs p;
	Open(p);
	EXPECT_EQ(p.GetInt("RubiesQRT", 0), 0);
	EXPECT_TRUE(p.All().empty());
	EXPECT_TRUE(openWarning.empty());
	EXPECT_TRUE(warnings.empty());
	EXPECT_TRUE(Entries().empty()) << "nothing is written before the first SetInt";
}

TEST_F(PrefsFixture, EveryWriteReplacesTheFileWholeAndLeavesNoTemporary)
{
	{
		// The inner block ends this store before the next one opens, so the values read later can
		// only come from the disk.
		Prefs p;
		Open(p);
		p.SetInt("CurrentLevelQRT", 2);
		p.SetInt("RubiesQRT", 7);
		// After the three writes the main file has gone from {level 2} to {level 2, rubies 7} to
		// {level 3, rubies 7}, so the backup must hold the middle state.
		p.SetInt("CurrentLevelQRT", 3);
		// The exact list also proves that no prefs.txt.tmp is left behind.
		EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.txt", "prefs.txt.bak"}));
		EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), (Values{{"CurrentLevelQRT", 3}, {"RubiesQRT", 7}}));
		EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(Prefs::BackupOf(File()))), (Values{{"CurrentLevelQRT", 2}, {"RubiesQRT", 7}}))
			<< "the backup holds the state before the last write";
		EXPECT_TRUE(p.LastWriteError().empty());
	}
	Prefs again;
	Open(again);
	EXPECT_EQ(again.GetInt("CurrentLevelQRT", 1), 3);
	EXPECT_EQ(again.GetInt("RubiesQRT", 0), 7);
	EXPECT_TRUE(warnings.empty());
}

TEST_F(PrefsFixture, DamagedEmptyOrCutFileIsSetAsideReportedOnceAndDefaultsApply)
{
	// The truncated case drops the last four bytes of this valid text, so its closing end line is
	// no longer whole although the entries before it are.
	const std::string good = Prefs::Serialize({{"CurrentLevelQRT", 5}, {"RubiesQRT", 11}});
	struct Case
	{
		const char* what;
		std::string text;
	};
	const Case cases[] = {
		{"damaged", "lineup-prefs 1\nCurrentLevelQRT=banana\nend 1\n"},
		{"empty", ""},
		{"truncated", good.substr(0, good.size() - 4)},
	};
	// All in one folder: each bad file must get its own name beside the store.
	size_t setAside = 0;
	// Each round writes once, with no main file in place, and then removes the new file. A backup
	// left over from one round would be restored in the next, and the defaults expected here would
	// not appear.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// The fixture's list runs on through all rounds, while each round expects exactly one
		// warning of its own.
		warnings.clear();
		folder.Write("prefs.txt", c.text);
		Prefs p;
		Open(p);
		EXPECT_EQ(p.GetInt("CurrentLevelQRT", 1), 1);
		EXPECT_EQ(p.GetInt("RubiesQRT", 0), 0);
		EXPECT_TRUE(p.All().empty());
		ASSERT_EQ(warnings.size(), 1u);
		// Both ways of reporting, the out parameter of Open and the handler, carry the same text.
		EXPECT_EQ(openWarning, warnings[0]);

		++setAside;
		// Set-aside files pile up over the rounds: one, then two, then three. Reusing a name would
		// overwrite an earlier bad file and leave the count behind.
		std::vector<std::string> aside;
		for (const std::string& name : Entries())
			if (name.starts_with("prefs.txt.damaged-"))
				aside.push_back(name);
		ASSERT_EQ(aside.size(), setAside);
		// With nothing to restore, opening leaves no main file. The next SetInt creates it.
		EXPECT_FALSE(fs::exists(File()));
		// Searches all set-aside files, so the test does not depend on how their names sort.
		bool kept = false;
		for (const std::string& name : aside)
			kept = kept || test::TempFolder::Read(folder / name) == c.text;
		EXPECT_TRUE(kept) << "the bad file is kept byte for byte";
		EXPECT_NE(warnings[0].find("prefs.txt.damaged-"), std::string::npos) << "the report says where the file went";

		// The store works on from the defaults, with no further report.
		p.SetInt("RubiesQRT", 1);
		EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), (Values{{"RubiesQRT", 1}}));
		EXPECT_EQ(warnings.size(), 1u);
		fs::remove(File());
	}
}

TEST_F(PrefsFixture, UnreadableFileIsSetAsideReportedOnceAndDefaultsApply)
{
	// A folder where the file should be cannot be read as one, whoever runs the test.
	fs::create_directory(File());
	// The file inside shows later that the folder was moved with its contents, not deleted.
	folder.Write("prefs.txt/inside", "kept");
	Prefs p;
	Open(p);
	EXPECT_TRUE(p.All().empty());
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("not a regular file"), std::string::npos) << warnings[0];
	std::vector<std::string> aside;
	for (const std::string& name : Entries())
		if (name.starts_with("prefs.txt.damaged-"))
			aside.push_back(name);
	ASSERT_EQ(aside.size(), 1u);
	EXPECT_EQ(test::TempFolder::Read(folder / aside[0] / "inside"), "kept");

	// Moving the folder away freed the name, so an ordinary file can now be written there.
	p.SetInt("RubiesQRT", 2);
	EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), (Values{{"RubiesQRT", 2}}));
	EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(PrefsFixture, UnwritableFolderIsReportedOnceAndValuesStayInMemory)
{
	// A data folder under a regular file cannot be created, whoever runs the test.
	folder.Write("blocker", "x");
	Prefs p;
	p.onWarning = [this](const std::string& m) { warnings.push_back(m); };
	// Opened by hand because the fixture's Open uses a path in the writable folder.
	p.Open(folder / "blocker" / "lineup" / "prefs.txt", &openWarning);
	EXPECT_FALSE(openWarning.empty());
	p.SetInt("CurrentLevelQRT", 2);
	p.SetInt("CurrentLevelQRT", 3);
	p.SetInt("RubiesQRT", 4);
	// The opening already reported the problem, so the three failing writes after it add no
	// further warning.
	EXPECT_EQ(warnings.size(), 1u);
	EXPECT_EQ(p.GetInt("CurrentLevelQRT", 1), 3);
	EXPECT_EQ(p.GetInt("RubiesQRT", 0), 4);
	EXPECT_FALSE(p.LastWriteError().empty());
}

TEST_F(PrefsFixture, FailingWritesAreReportedOnceUntilAWriteSucceeds)
{
	Prefs p;
	Open(p);
	p.SetInt("RubiesQRT", 1);
	// A folder where the temporary file goes makes every write fail, whoever runs the test.
	fs::create_directory(folder / "prefs.txt.tmp");
	p.SetInt("RubiesQRT", 2);
	p.SetInt("RubiesQRT", 3);
	// Two writes failed but one warning came. The next assertions show memory ahead of the disk: 3
	// in the store, still 1 in the file.
	EXPECT_EQ(warnings.size(), 1u);
	EXPECT_FALSE(p.LastWriteError().empty());
	EXPECT_EQ(p.GetInt("RubiesQRT", 0), 3);
	EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), (Values{{"RubiesQRT", 1}})) << "the old file is untouched";

	// fs::remove deletes a folder only when it is empty, which this one is.
	fs::remove(folder / "prefs.txt.tmp");
	p.SetInt("RubiesQRT", 4);
	EXPECT_TRUE(p.LastWriteError().empty());
	EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), (Values{{"RubiesQRT", 4}}));
	// The backup is a copy of what was on disk, so it holds 1. The values 2 and 3 never reached
	// the file and are skipped.
	EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(Prefs::BackupOf(File()))), (Values{{"RubiesQRT", 1}})) << "the last state on disk";
	EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.txt", "prefs.txt.bak"}));
}

// One row of the restore table: the two files as found on disk and what the store must make of
// them.
struct RestoreCase
{
	// Becomes the end of the test's name, so it must be unique in the table and use only letters,
	// digits and underscores.
	const char* name;
	std::string main;            ///< the damaged main file
	std::optional<std::string> backup; ///< none: no backup file
	Values expected;             ///< the state the store opens with
	const char* warned;          ///< a piece of the one warning
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RestoreCase.
void PrintTo(const RestoreCase& c, std::ostream* os)
{
	*os << c.name;
}

class PrefsRestore : public PrefsFixture, public testing::WithParamInterface<RestoreCase>
{
};

TEST_P(PrefsRestore, ADamagedFileFallsBackOnTheBackupWithOneWarning)
{
	const RestoreCase& c = GetParam();
	// Both files must be in place before Open, because damage is detected and the backup consulted
	// there.
	folder.Write("prefs.txt", c.main);
	if (c.backup)
		folder.Write("prefs.txt.bak", *c.backup);
	Prefs p;
	Open(p);
	EXPECT_EQ(p.All(), c.expected);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_EQ(openWarning, warnings[0]);
	EXPECT_NE(warnings[0].find("prefs.txt.damaged-"), std::string::npos) << warnings[0];
	EXPECT_NE(warnings[0].find(c.warned), std::string::npos) << warnings[0];
	// In rows where nothing can be restored the expected state is empty, and no claim is made
	// about the main file.
	if (!c.expected.empty())
	{
		EXPECT_EQ(Prefs::Parse(test::TempFolder::Read(File())), c.expected) << "the restored state is written back at once";
	}
	p.SetInt("RubiesQRT", 9);
	EXPECT_EQ(warnings.size(), 1u);
	// The first store is still alive here, so the 9 must have been saved by SetInt itself and not
	// by a destructor.
	Prefs again;
	Open(again);
	EXPECT_EQ(again.GetInt("RubiesQRT", 0), 9);
	EXPECT_EQ(warnings.size(), 1u) << "the store is whole again";
}

const std::string kGood = Prefs::Serialize({{"CurrentLevelQRT", 5}, {"RubiesQRT", 11}});
// The level is 6 here and 5 in the good text, so a store opening with 5 must have read the backup.
// Thirty bytes cover the 15-byte header line and the key CurrentLevelQRT, ending before its value.
const std::string kCut = Prefs::Serialize({{"CurrentLevelQRT", 6}, {"RubiesQRT", 11}}).substr(0, 30);

INSTANTIATE_TEST_SUITE_P(Table, PrefsRestore,
	testing::Values(RestoreCase{"CutMainGoodBackup", kCut, kGood, {{"CurrentLevelQRT", 5}, {"RubiesQRT", 11}}, "restored"},
		RestoreCase{"EmptyMainGoodBackup", "", kGood, {{"CurrentLevelQRT", 5}, {"RubiesQRT", 11}}, "restored"},
		RestoreCase{"EditedMainGoodBackup", "lineup-prefs 1\nCurrentLevelQRT=banana\nend 1\n", kGood, {{"CurrentLevelQRT", 5}, {"RubiesQRT", 11}}, "restored"},
		RestoreCase{"BothDamaged", kCut, kCut, {}, "backup prefs.txt.bak is damaged too; using defaults"},
		RestoreCase{"NoBackup", kCut, std::nullopt, {}, "using defaults"}),
	[](const testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsFixture, ADamagedFileLosesAtMostTheLastWrite)
{
	{
		Prefs p;
		Open(p);
		p.SetInt("CurrentLevelQRT", 2);
		p.SetInt("RubiesQRT", 3);
		// Before this write the file held level 2 and rubies 3, which is the state the backup
		// keeps and the store must return to.
		p.SetInt("CurrentLevelQRT", 3); // the write the damage takes
	}
	const std::string text = test::TempFolder::Read(File());
	folder.Write("prefs.txt", text.substr(0, text.size() / 2));
	Prefs p;
	Open(p);
	EXPECT_EQ(p.All(), (Values{{"CurrentLevelQRT", 2}, {"RubiesQRT", 3}}));
	EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
} // namespace lineup
