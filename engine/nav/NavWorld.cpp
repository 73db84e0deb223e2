#include "engine/nav/NavWorld.h"

#include "engine/core/World.h"

namespace lineup {

struct NavWorld::Impl
{
	explicit Impl(World& world) : world(world) {}
	World& world;
};

NavWorld::NavWorld(World& world) : mImpl(std::make_unique<Impl>(world)) {}

NavWorld::~NavWorld() = default;

void NavWorld::Update(float /*dt*/) {}

} // namespace lineup
