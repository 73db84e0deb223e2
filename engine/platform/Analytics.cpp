/*
 * Builds the two game reports and hands each to the sink, then to the callback. The file sink
 * turns a report into one JSON object and appends it as a line, opening the file anew for each
 * report. Reading back checks every non-empty line against that same layout, so writer and reader
 * must change together: a field added only to the writer would make its lines count as damaged.
 */
#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace lineup {

namespace {

/// The file exists, is not empty and its last byte is not a newline (a write was cut short).
bool EndsWithoutNewline(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary | std::ios::ate);
	// The stream was opened at its end, so tellg gives the size; an empty file needs no separator.
	if (!in.is_open() || in.tellg() <= 0)
		return false;
	in.seekg(-1, std::ios::end);
	char last = '\n';
	return in.get(last) && last != '\n';
}

std::optional<AnalyticsReport> ParseRecord(const std::string& line)
{
	// With exceptions off, a syntax error yields a discarded value, which is not an object and
	// fails the next test.
	const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
	if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("level") || !j["level"].is_string())
		return std::nullopt;
	AnalyticsReport r;
	r.name = j["name"].get<std::string>();
	r.level = j["level"].get<std::string>();
	// Exact sizes reject extra keys: 2 for name and level, 4 with won and score.
	if (r.name == "game_started")
		return j.size() == 2 ? std::optional(r) : std::nullopt;
	if (r.name != "game_finished" || j.size() != 4 || !j.contains("won") || !j["won"].is_boolean() || !j.contains("score") ||
		!j["score"].is_number())
		return std::nullopt;
	r.won = j["won"].get<bool>();
	r.score = j["score"].get<float>();
	return r;
}

} // namespace

std::vector<AnalyticsReport> FileAnalyticsSink::Read(const std::filesystem::path& file, size_t* damagedLines)
{
	if (damagedLines != nullptr)
		*damagedLines = 0;
	std::vector<AnalyticsReport> records;
	std::ifstream in(file, std::ios::binary);
	for (std::string line; std::getline(in, line);)
	{
		if (line.empty())
			continue;
		if (std::optional<AnalyticsReport> r = ParseRecord(line))
			records.push_back(std::move(*r));
		else if (damagedLines != nullptr)
			++*damagedLines;
	}
	return records;
}

void FileAnalyticsSink::Report(const AnalyticsReport& report)
{
	nlohmann::json line{{"name", report.name}, {"level", report.level}};
	if (report.name == "game_finished")
	{
		line["won"] = report.won;
		line["score"] = report.score;
	}
	std::error_code ec;
	if (mFile.has_parent_path())
		std::filesystem::create_directories(mFile.parent_path(), ec);
	// Must be checked before this record is written, since its own newline would hide a broken
	// tail.
	const bool cutShort = EndsWithoutNewline(mFile);
	std::ofstream out(mFile, std::ios::app | std::ios::binary);
	if (out.is_open())
	{
		if (cutShort)
			out << '\n';
		out << line.dump() << '\n';
		// Pushes buffered data out now, so that a failed write shows in the state tested below.
		out.flush();
	}
	if (out.is_open() && out.good())
	{
		// Success rearms the warning: failures in a row warn once, but one after a good write
		// warns again.
		mLastError.clear();
		mReported = false;
		return;
	}
	mLastError = "analytics: cannot append to " + mFile.string() + ": " + std::strerror(errno);
	if (!mReported)
	{
		mReported = true;
		if (onWarning)
			onWarning(mLastError + "; reports are not kept");
	}
}

void Analytics::GameStarted(const std::string& level)
{
	AnalyticsReport r;
	r.name = "game_started";
	r.level = level;
	Send(r);
}

void Analytics::GameFinished(bool won, float score, const std::string& level)
{
	AnalyticsReport r;
	r.name = "game_finished";
	r.level = level;
	r.won = won;
	r.score = score;
	Send(r);
}

void Analytics::Send(const AnalyticsReport& r)
{
	if (mSink != nullptr)
		mSink->Report(r);
	if (onReport)
		onReport(r);
}

} // namespace lineup
