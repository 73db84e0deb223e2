#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lineup {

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
	std::ofstream out(mFile, std::ios::app | std::ios::binary);
	if (out.is_open())
	{
		out << line.dump() << '\n';
		out.flush();
	}
	if (out.is_open() && out.good())
	{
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
