#pragma once
// The publisher analytics kit's two reports, sent to a sink.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lineup {

struct AnalyticsReport
{
	std::string name;  ///< "game_started" or "game_finished"
	std::string level; ///< level number as decimal text
	bool won = false;  ///< game_finished only
	float score = 0.0f;
};

class AnalyticsSink
{
public:
	virtual ~AnalyticsSink() = default;
	virtual void Report(const AnalyticsReport& report) = 0;
};

/// Appends one JSON line per report to a file; a write failure is reported once and play goes on.
class FileAnalyticsSink : public AnalyticsSink
{
public:
	explicit FileAnalyticsSink(std::filesystem::path file) : mFile(std::move(file)) {}
	void Report(const AnalyticsReport& report) override;
	const std::string& LastError() const { return mLastError; }

private:
	std::filesystem::path mFile;
	std::string mLastError;
};

/// Keeps the reports (tests).
class RecordingAnalyticsSink : public AnalyticsSink
{
public:
	void Report(const AnalyticsReport& report) override { reports.push_back(report); }
	std::vector<AnalyticsReport> reports;
};

class Analytics
{
public:
	void SetSink(AnalyticsSink* sink) { mSink = sink; }
	void GameStarted(const std::string& level);
	void GameFinished(bool won, float score, const std::string& level);
	std::function<void(const AnalyticsReport&)> onReport; ///< the trace hooks in here

private:
	void Send(const AnalyticsReport& r);
	AnalyticsSink* mSink = nullptr;
};

} // namespace lineup
