#include "engine/platform/Prefs.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lineup {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "lineup-prefs 1";

template <class T>
bool ParseWhole(std::string_view text, T& out)
{
	if (text.empty())
		return false;
	const char* end = text.data() + text.size();
	auto [p, ec] = std::from_chars(text.data(), end, out);
	return ec == std::errc() && p == end;
}

// Writes all of `data` to `fd`, retrying short writes.
bool WriteAll(int fd, std::string_view data)
{
	while (!data.empty())
	{
		const ssize_t n = ::write(fd, data.data(), data.size());
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			return false;
		}
		data.remove_prefix(static_cast<size_t>(n));
	}
	return true;
}

// A name beside `file` that does not exist yet: <file>.damaged-<UTC time>[-n].
fs::path DamagedName(const fs::path& file)
{
	const std::time_t now = std::time(nullptr);
	std::tm utc{};
	gmtime_r(&now, &utc);
	char stamp[32];
	std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
	const std::string base = file.string() + ".damaged-" + stamp;
	fs::path candidate = base;
	std::error_code ec;
	for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n)
		candidate = base + "-" + std::to_string(n);
	return candidate;
}

/// Writes `data` to `file` through `<file>.tmp` (flush, fsync, rename), so a kill at any moment leaves
/// the old file or the new one. Returns the error text; empty on success.
std::string ReplaceFile(const fs::path& file, std::string_view data)
{
	const fs::path temp = file.string() + ".tmp";
	std::string error;
	const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (fd < 0)
		return "cannot create " + temp.string() + ": " + std::strerror(errno);
	if (!WriteAll(fd, data))
		error = "cannot write " + temp.string() + ": " + std::strerror(errno);
	else if (::fsync(fd) != 0)
		error = "cannot flush " + temp.string() + ": " + std::strerror(errno);
	if (::close(fd) != 0 && error.empty())
		error = "cannot close " + temp.string() + ": " + std::strerror(errno);
	if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0)
		error = "cannot replace " + file.string() + ": " + std::strerror(errno);
	if (!error.empty())
		::unlink(temp.c_str());
	return error;
}

/// The text of `file` when it is a regular file that reads whole; nothing otherwise.
std::optional<std::string> ReadWhole(const fs::path& file)
{
	std::error_code ec;
	if (fs::status(file, ec).type() != fs::file_type::regular)
		return std::nullopt;
	std::ifstream in(file, std::ios::binary);
	std::ostringstream buffer;
	if (in.is_open())
		buffer << in.rdbuf();
	if (!in.is_open() || in.bad())
		return std::nullopt;
	return buffer.str();
}

} // namespace

fs::path Prefs::BackupOf(const fs::path& file)
{
	return file.string() + ".bak";
}

bool Prefs::IsValidKey(std::string_view key)
{
	if (key.empty() || key.size() > 64)
		return false;
	for (char c : key)
	{
		const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
		if (!ok)
			return false;
	}
	return true;
}

std::optional<std::map<std::string, int, std::less<>>> Prefs::Parse(std::string_view text)
{
	// Every line, the last one included, ends in '\n'; a write cut short anywhere fails a check below.
	if (text.empty() || text.back() != '\n')
		return std::nullopt;
	std::map<std::string, int, std::less<>> values;
	bool header = false;
	bool ended = false;
	size_t pos = 0;
	while (pos < text.size())
	{
		const size_t eol = text.find('\n', pos);
		const std::string_view line = text.substr(pos, eol - pos);
		pos = eol + 1;
		if (ended)
			return std::nullopt; // anything after the end line
		if (!header)
		{
			if (line != kHeader)
				return std::nullopt;
			header = true;
			continue;
		}
		if (line.starts_with("end "))
		{
			size_t count = 0;
			if (!ParseWhole(line.substr(4), count) || count != values.size())
				return std::nullopt;
			ended = true;
			continue;
		}
		const size_t eq = line.find('=');
		if (eq == std::string_view::npos)
			return std::nullopt;
		const std::string_view key = line.substr(0, eq);
		int value = 0;
		if (!IsValidKey(key) || !ParseWhole(line.substr(eq + 1), value))
			return std::nullopt;
		if (!values.emplace(std::string(key), value).second)
			return std::nullopt; // duplicate key
	}
	if (!ended)
		return std::nullopt;
	return values;
}

std::string Prefs::Serialize(const std::map<std::string, int, std::less<>>& values)
{
	std::string out(kHeader);
	out += '\n';
	for (const auto& [key, value] : values)
		out += key + "=" + std::to_string(value) + "\n";
	out += "end " + std::to_string(values.size()) + "\n";
	return out;
}

void Prefs::Warn(const std::string& message, std::string* also)
{
	if (also != nullptr)
	{
		if (!also->empty())
			*also += '\n';
		*also += message;
	}
	if (onWarning)
		onWarning(message);
}

void Prefs::Open(const fs::path& file, std::string* warning)
{
	if (warning != nullptr)
		warning->clear();
	mFile = file;
	mValues.clear();
	mLastGood.clear();
	mLastWriteError.clear();
	mWriteErrorReported = false;
	mBackupErrorReported = false;

	std::error_code ec;
	const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
	fs::create_directories(folder, ec);
	if (ec)
	{
		mLastWriteError = "cannot create the data folder " + folder.string() + ": " + ec.message();
		mWriteErrorReported = true;
		Warn("prefs: " + mLastWriteError + "; preferences are kept in memory only", warning);
		return;
	}

	const fs::file_status status = fs::status(file, ec);
	if (status.type() == fs::file_type::not_found)
		return; // first run: the defaults
	std::string problem;
	std::string text;
	if (status.type() != fs::file_type::regular)
		problem = "is not a regular file";
	else
	{
		std::ifstream in(file, std::ios::binary);
		std::ostringstream buffer;
		if (in.is_open())
			buffer << in.rdbuf();
		if (!in.is_open() || in.bad())
			problem = "cannot be read";
		else if ((text = buffer.str()).empty())
			problem = "is empty";
		else if (auto parsed = Parse(text))
		{
			mValues = std::move(*parsed);
			mLastGood = std::move(text);
			return;
		}
		else
			problem = "is damaged or cut short";
	}

	// Keep the bad file for inspection, then fall back on the state before the last write.
	const fs::path aside = DamagedName(file);
	fs::rename(file, aside, ec);
	const std::string what = "prefs: " + file.string() + " " + problem +
		(ec ? " and could not be set aside (" + ec.message() + ")" : "; kept as " + aside.filename().string());
	const fs::path backup = BackupOf(file);
	const std::optional<std::string> backupText = ReadWhole(backup);
	std::optional<std::map<std::string, int, std::less<>>> restored;
	if (backupText)
		restored = Parse(*backupText);
	if (!restored)
	{
		Warn(what + (backupText ? ", and its backup " + backup.filename().string() + " is damaged too" : std::string()) + "; using defaults", warning);
		return;
	}
	mValues = std::move(*restored);
	mLastGood = *backupText;
	Warn(what + "; restored the state before the last write from " + backup.filename().string(), warning);
	if (!ec)
		Write(); // the store is whole again at once, not only after the next change
}

int Prefs::GetInt(std::string_view key, int defaultValue) const
{
	auto it = mValues.find(key);
	return it == mValues.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(std::string_view key) const
{
	return mValues.find(key) != mValues.end();
}

void Prefs::SetInt(std::string_view key, int value)
{
	if (!IsValidKey(key))
	{
		Warn("prefs: refused key '" + std::string(key) + "' (use 1-64 letters, digits, '_', '-', '.')", nullptr);
		return;
	}
	auto it = mValues.find(key);
	if (it == mValues.end())
		it = mValues.emplace(std::string(key), value).first;
	else
		it->second = value;
	Write();
	if (onSet)
		onSet(it->first, value);
}

void Prefs::Write()
{
	if (!mFile)
		return;
	const fs::path& file = *mFile;
	const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
	const std::string data = Serialize(mValues);

	// The backup gets the state the main file holds now, before the main file is replaced: a damaged
	// main file then loses at most this write. A backup that cannot be written does not stop the write.
	std::string error;
	if (!mLastGood.empty() && mLastGood != data)
		error = ReplaceFile(BackupOf(file), mLastGood);
	if (error.empty())
		mBackupErrorReported = false;
	else if (!mBackupErrorReported)
	{
		mBackupErrorReported = true;
		Warn("prefs: " + error + "; the previous state is not kept as a backup", nullptr);
	}
	error = ReplaceFile(file, data);
	if (!error.empty())
	{
		mLastWriteError = error;
		if (!mWriteErrorReported)
		{
			mWriteErrorReported = true;
			Warn("prefs: " + error + "; preferences are kept in memory only", nullptr);
		}
		return;
	}

	// The rename is durable only once the folder entry is on disk; not every file system allows it.
	const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dir >= 0)
	{
		::fsync(dir);
		::close(dir);
	}
	mLastGood = data;
	mLastWriteError.clear();
	mWriteErrorReported = false;
}

} // namespace lineup
