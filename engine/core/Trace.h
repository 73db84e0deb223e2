#pragma once
// Sink for the JSON-lines trace of a run (see docs/headless.md).
#include <nlohmann/json.hpp>

#include <vector>

namespace lineup {

class Trace
{
public:
	virtual ~Trace() = default;
	/// `event` holds "ev" and its fields; the world has added "frame".
	virtual void Emit(const nlohmann::json& event) = 0;
};

/// Keeps every event (tests).
class RecordingTrace : public Trace
{
public:
	void Emit(const nlohmann::json& event) override { events.push_back(event); }
	/// Events whose "ev" is `ev`, in order.
	std::vector<nlohmann::json> Of(std::string_view ev) const
	{
		std::vector<nlohmann::json> out;
		for (const auto& e : events)
			if (e.value("ev", "") == ev)
				out.push_back(e);
		return out;
	}
	std::vector<nlohmann::json> events;
};

} // namespace lineup
