#pragma once
// Integer key-value store kept in a file under the data folder.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lineup {

/// Preferences. Without a file (the default) values live in memory only. With a file, every SetInt
/// rewrites it atomically (temporary file in the same folder, flush, fsync, rename), so a kill at any
/// moment leaves either the old or the new complete file. Before each replace the state the file held
/// is written (the same way) to `<file>.bak`. A damaged file is set aside and the backup restored,
/// with one warning, so a damaged file loses at most the last write; without a good backup the
/// defaults apply.
///
/// File format (text, one item per line):
///   lineup-prefs 1
///   KEY=VALUE        (sorted by key; VALUE a decimal 32-bit integer)
///   end COUNT        (the number of KEY=VALUE lines; a cut-off write fails this check)
class Prefs
{
public:
	Prefs() = default;

	/// Opens (and reads) the store at `file`, creating its folder if needed. Never fails: problems are
	/// reported through onWarning and appended to `warning` (may be null; left empty when none), and
	/// the store keeps working. A file that cannot be read or parsed is renamed to
	/// `<file>.damaged-<time>` for inspection; the store then holds the backup's state (and writes it
	/// back to `file` at once), or starts empty when the backup is missing or damaged too. If the
	/// folder cannot be created or written, values stay in memory and the problem is reported once.
	void Open(const std::filesystem::path& file, std::string* warning);

	int GetInt(std::string_view key, int defaultValue) const;
	/// Stores `value` and rewrites the file. A key outside IsValidKey is refused with a warning and
	/// nothing changes.
	void SetInt(std::string_view key, int value);
	bool HasKey(std::string_view key) const;
	const std::map<std::string, int, std::less<>>& All() const { return mValues; }
	const std::optional<std::filesystem::path>& File() const { return mFile; }
	/// Text of the last write failure, empty after a good write.
	const std::string& LastWriteError() const { return mLastWriteError; }

	/// Called after every accepted SetInt (the trace hooks in here).
	std::function<void(const std::string& key, int value)> onSet;
	/// Called once per distinct problem (damaged file set aside, folder not writable, refused key).
	std::function<void(const std::string& message)> onWarning;

	/// 1 to 64 characters, each a letter, a digit, '_', '-' or '.'.
	static bool IsValidKey(std::string_view key);
	/// Parses the file format; nothing on a damaged text. Exposed for tests and fuzzing.
	static std::optional<std::map<std::string, int, std::less<>>> Parse(std::string_view text);
	static std::string Serialize(const std::map<std::string, int, std::less<>>& values);
	/// Where the backup of the store at `file` is kept: `<file>.bak`.
	static std::filesystem::path BackupOf(const std::filesystem::path& file);

private:
	void Write();
	void Warn(const std::string& message, std::string* also);
	std::map<std::string, int, std::less<>> mValues;
	std::optional<std::filesystem::path> mFile;
	/// The text the file holds when it is known good (read whole or last written); empty when none.
	std::string mLastGood;
	std::string mLastWriteError;
	bool mWriteErrorReported = false;
	bool mBackupErrorReported = false;
};

} // namespace lineup
