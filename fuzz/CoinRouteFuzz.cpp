// libFuzzer target: any bytes as the route file of `lineup-kit coins`.
//
// Holds: ReadCoinRoute accepts a route or refuses it with a message; an accepted route is then dressed
// by the coin pass, which lays coins or refuses the settings with a message, never a crash, a hang or
// unbounded memory.
#include "app/common/KitDressing.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace lineup;
	const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
	if (j.is_discarded())
		return 0;
	std::string error;
	const auto route = ReadCoinRoute(j, error);
	if (!route)
	{
		if (error.empty())
			std::abort();
		return 0;
	}
	error.clear();
	const auto coins = RunCoinPass(*route, 1, error);
	if (!coins && error.empty())
		std::abort();
	return 0;
}
