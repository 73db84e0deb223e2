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

/// Appends one JSON line per report to a file (its folder is created if needed):
///   {"name":"game_started","level":"3"}
///   {"name":"game_finished","level":"4","won":true,"score":1.0}
/// A write failure is reported once through onWarning and play goes on. A line cut short by a killed
/// write is left as it is; the next record starts on a line of its own.
class FileAnalyticsSink : public AnalyticsSink
{
public:
	explicit FileAnalyticsSink(std::filesystem::path file) : mFile(std::move(file)) {}
	void Report(const AnalyticsReport& report) override;

	/// The records of an analytics file in order. A line that is not one whole record (cut short,
	/// merged, edited) is skipped and counted in `damagedLines` (may be null). A missing or unreadable
	/// file has no records.
	static std::vector<AnalyticsReport> Read(const std::filesystem::path& file, size_t* damagedLines);
	const std::string& LastError() const { return mLastError; }
	const std::filesystem::path& File() const { return mFile; }

	std::function<void(const std::string& message)> onWarning;

private:
	std::filesystem::path mFile;
	std::string mLastError;
	bool mReported = false;
};

/// Keeps the reports (tests).
class RecordingAnalyticsSink : public AnalyticsSink
{
public:
	void Report(const AnalyticsReport& report) override { reports.push_back(report); }
	std::vector<AnalyticsReport> reports;
};

/// What the game calls. Each report goes to the sink (if any), then to onReport.
class Analytics
{
public:
	/// `sink` may be null (reports go nowhere); it must outlive its use here.
	void SetSink(AnalyticsSink* sink) { mSink = sink; }
	void GameStarted(const std::string& level);
	void GameFinished(bool won, float score, const std::string& level);
	std::function<void(const AnalyticsReport&)> onReport; ///< the trace hooks in here

private:
	void Send(const AnalyticsReport& r);
	AnalyticsSink* mSink = nullptr;
};

} // namespace lineup
