#pragma once
// A crowd agent that walks its object over the nav mesh.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace lineup {

class NavWorld;

/// Walks its object to a destination over the world's nav mesh (NavWorld). Each frame, after every
/// Update, the object's x and z follow the agent; its height follows the walkable ground the mesh
/// was built from, keeping the height above that ground the object had when the agent joined (or
/// its own height where no ground box is found); its heading turns toward the velocity at
/// angularSpeed.
///
/// The agent joins the crowd when it is enabled and a mesh exists, at the mesh point nearest to its
/// object; with no mesh yet, or off the mesh, it waits and joins as soon as it can (after a Build,
/// or once its object is moved near the mesh). Moving the object by other means (by hand, by a
/// moving parent, by a dynamic body) places the agent there again, dropping its speed: an agent's
/// object should be moved by the agent alone while it walks. Disabling or destroying the component
/// takes the agent out of the crowd at once.
///
/// Tuning fields may change at run time; the change applies at the next frame.
class NavAgent : public Component
{
public:
	float speed = 3.5f;          ///< top speed, units per second, >= 0
	float angularSpeed = 120.0f; ///< heading turn rate, degrees per second, >= 0
	float acceleration = 8.0f;   ///< units per second squared, >= 0
	float radius = 0.5f;         ///< > 0; clamped to the crowd's largest radius (NavSettings)
	float height = 2.0f;         ///< > 0
	/// The agent stops, exactly this far along its way from the destination, once it gets that close;
	/// at 0 it stops on the destination. >= 0.
	float stoppingDistance = 0.0f;

	~NavAgent() override;

	/// Sends the agent to the mesh point nearest to `target` (searched within
	/// NavSettings::destinationExtents); when that point cannot be reached from where the agent
	/// stands, it walks to the reachable point closest to it. Returns false, and keeps any earlier
	/// destination, when a mesh exists but no mesh point is near `target`. Without a mesh it returns
	/// false but keeps `target`, which the agent walks to once it joins a crowd.
	/// A stopped agent takes the new destination but stays still until resumed.
	bool SetDestination(const Vec3& target);
	/// Forgets the destination; the agent stands still.
	void ResetPath();
	/// A destination is set (it may already be reached).
	bool HasDestination() const { return mHasDestination; }
	/// The last accepted destination, as given to SetDestination.
	const Vec3& Destination() const { return mDestination; }

	/// A stopped agent stands still but keeps its destination.
	bool IsStopped() const { return mStopped; }
	void SetStopped(bool stopped);
	void Stop() { SetStopped(true); }
	void Resume() { SetStopped(false); }

	/// Puts the object at `position` and the agent at the mesh point nearest to it, keeping the
	/// destination. Returns false when no mesh point is near (the object still moves; the agent
	/// waits off the mesh).
	bool Warp(const Vec3& position);

	/// The agent is in a crowd (a mesh exists and it stands on it).
	bool IsOnNavMesh() const;
	/// Horizontal velocity, units per second; zero off the mesh.
	Vec3 Velocity() const;
	/// Horizontal distance left along the path to the point the agent is heading for (the destination
	/// or, when that is unreachable, the closest reachable point); 0 without a destination.
	float RemainingDistance() const;
	/// The agent has a destination it is still on its way to (whether or not it is stopped).
	bool HasPath() const { return mHasDestination && !mArrived; }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnEnable() override;
	void OnDisable() override;

private:
	friend class NavWorld;

	NavWorld* mNav = nullptr; ///< set while registered (enabled in a live world)
	int mSlot = -1;           ///< crowd slot, -1 outside the crowd
	uint32_t mGeneration = 0; ///< of mSlot when this agent took it
	Vec3 mDestination{0.0f};
	Vec3 mTarget{0.0f};       ///< mesh point of the destination
	bool mHasDestination = false;
	bool mTargetOnMesh = false; ///< mTarget was found on the current mesh
	bool mArrived = false;
	bool mStopped = false;
	/// Object height above the ground at the place it joined.
	float mBaseOffset = 0.0f;
	/// Object position as last written (or seen) by the crowd: a change means someone moved it.
	Vec3 mLastPosition{0.0f};
	/// The transform's world version when mLastPosition was read (0: not known). While the version
	/// stays, nobody has moved the object and mLastPosition is its position bit for bit.
	uint64_t mPoseVersion = 0;
	// Crowd parameters last sent, to notice tuning changes.
	float mSentSpeed = -1.0f;
	float mSentAcceleration = -1.0f;
	float mSentRadius = -1.0f;
	float mSentHeight = -1.0f;
};

} // namespace lineup
