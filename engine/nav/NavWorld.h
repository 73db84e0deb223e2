#pragma once
// Recast/Detour-backed navigation of one world. Recast and Detour types never appear in this header.
#include "engine/core/Math.h"

#include <memory>

namespace lineup {

class GameObject;
class World;

class NavWorld
{
public:
	explicit NavWorld(World& world);
	~NavWorld();

	/// Moves every agent by one frame of `dt` seconds (their objects' transforms follow).
	void Update(float dt);

private:
	struct Impl;
	std::unique_ptr<Impl> mImpl;
};

} // namespace lineup
