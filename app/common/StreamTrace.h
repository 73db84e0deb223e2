#pragma once
// The trace as JSON lines on a stream (the headless runner's stdout).
#include "engine/core/Trace.h"

#include <ostream>

namespace lineup {

class StreamTrace : public Trace
{
public:
	/// `out` must outlive the trace.
	explicit StreamTrace(std::ostream& out) : mOut(out) {}
	void Emit(const nlohmann::json& event) override { mOut << event.dump() << '\n'; }

private:
	std::ostream& mOut;
};

} // namespace lineup
