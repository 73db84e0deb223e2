#pragma once
// The benchmarks' figures against the performance goals: one table, each case with its time, its
// share of a 60 fps frame and its goal, missed goals marked.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

struct GoalTableOptions
{
	/// Print the goal table at the end (and only progress lines while the benchmarks run); without
	/// it the reporter is Google Benchmark's console reporter.
	bool print = false;
	/// JSON results of the rendering benchmarks (lineup_render_bench --benchmark_out=...), or empty.
	std::string renderResults;
	/// Repetitions of each case (for the table's heading).
	int repetitions = 5;
};

class GoalTable : public benchmark::ConsoleReporter
{
public:
	explicit GoalTable(GoalTableOptions options);

	bool ReportContext(const Context& context) override;
	void ReportRuns(const std::vector<Run>& runs) override;
	void Finalize() override;

	/// Prints the table (with `print`); returns the process exit status: 1 when a goal was missed
	/// or could not be measured, else 0.
	int Finish();

private:
	struct Figure
	{
		double nanoseconds = 0.0; ///< CPU time per iteration of the fastest repetition
		double median = 0.0;      ///< the same of the median repetition (0 for a single run)
		std::map<std::string, double> counters;
	};
	struct Row
	{
		std::string name;
		std::string value;
		std::string share; ///< of a 60 fps frame, or empty
		std::string goal;
		/// Met, missed, or nothing when the row has no goal or no figure.
		std::optional<bool> met;
		std::string note;
	};

	/// The median of the case `name` ("Frame/crowd/agents:200"), or nothing when it did not run.
	const Figure* Find(const std::string& name) const;
	void LoadRenderResults();
	std::vector<Row> BuildRows() const;

	GoalTableOptions mOptions;
	std::map<std::string, Figure> mFigures;
	std::map<std::string, std::string> mErrors;
	std::string mRenderLevel;
	std::string mRenderError;
};

} // namespace lineup
