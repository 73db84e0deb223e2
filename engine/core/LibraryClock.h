#pragma once
// Time spent inside the physics and navigation libraries' own calls (Bullet's step, DetourCrowd's
// update), summed while someone has switched it on: the benchmarks weigh the game's and engine's
// own share of a frame against the libraries'. Off, it costs one test per call.
#include <chrono>

namespace lineup {

struct LibraryClock
{
	bool on = false;
	double physicsStepSeconds = 0.0; ///< inside btDiscreteDynamicsWorld::stepSimulation
	double crowdUpdateSeconds = 0.0; ///< inside dtCrowd::update

	/// Runs `call`, adding its wall time to `sum` when the clock is on.
	template <class F>
	void Time(double& sum, F&& call)
	{
		if (!on)
		{
			call();
			return;
		}
		const auto start = std::chrono::steady_clock::now();
		call();
		sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
};

} // namespace lineup
