#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

namespace lineup {

struct PhysicsWorld::Impl
{
	World& world;
	btDefaultCollisionConfiguration config;
	btCollisionDispatcher dispatcher{&config};
	btDbvtBroadphase broadphase;
	btSequentialImpulseConstraintSolver solver;
	btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
	std::vector<TriggerContact> contacts;

	Impl(World& w, const ProjectSettings& project) : world(w)
	{
		dynamics.setGravity(btVector3(project.gravity.x, project.gravity.y, project.gravity.z));
		dynamics.getSolverInfo().m_numIterations = project.solverIterations;
	}
};

PhysicsWorld::PhysicsWorld(World& world, const ProjectSettings& project) : mImpl(std::make_unique<Impl>(world, project)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt)
{
	mImpl->contacts.clear();
	mImpl->dynamics.stepSimulation(dt, 0);
}

const std::vector<TriggerContact>& PhysicsWorld::Contacts() const { return mImpl->contacts; }

} // namespace lineup
