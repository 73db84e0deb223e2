#pragma once
// Integer key-value store kept in a file under the data folder.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace lineup {

/// Preferences. Without a file (the default) values live in memory only. With a file, every SetInt
/// rewrites it atomically (temporary file, flush, rename), so a kill at any moment leaves either the
/// old or the new complete file. A damaged file is set aside, reported once, and the defaults apply.
class Prefs
{
public:
	Prefs() = default;

	/// Opens (and reads) the store at `file`. Never fails: problems are reported through `warning`
	/// (empty when none) and the store keeps working; if the folder cannot be written, values stay in
	/// memory and the problem is reported once.
	void Open(const std::filesystem::path& file, std::string* warning);

	int GetInt(std::string_view key, int defaultValue) const;
	void SetInt(std::string_view key, int value);
	bool HasKey(std::string_view key) const;
	const std::map<std::string, int, std::less<>>& All() const { return mValues; }
	const std::optional<std::filesystem::path>& File() const { return mFile; }
	/// Text of the last write failure, empty after a good write.
	const std::string& LastWriteError() const { return mLastWriteError; }

	/// Called after every SetInt (the trace hooks in here).
	std::function<void(const std::string& key, int value)> onSet;
	/// Called once per distinct problem (damaged file set aside, folder not writable).
	std::function<void(const std::string& message)> onWarning;

	/// Parses the file format; nothing on a damaged text. Exposed for tests and fuzzing.
	static std::optional<std::map<std::string, int, std::less<>>> Parse(std::string_view text);
	static std::string Serialize(const std::map<std::string, int, std::less<>>& values);

private:
	void Write();
	std::map<std::string, int, std::less<>> mValues;
	std::optional<std::filesystem::path> mFile;
	std::string mLastWriteError;
	bool mWriteErrorReported = false;
};

} // namespace lineup
