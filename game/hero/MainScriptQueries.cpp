// The hero's side-effect-free questions about the world: ground along a line, the member of its side
// nearest to the boss, and the downward ground ray every hero rule uses.
#include "game/hero/MainScript.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <cmath>

namespace lineup {

float MainScript::CastDown(const Vec3& origin, float maxDistance) const
{
	const std::optional<RaycastHit> hit = world().physics().Raycast(origin, Vec3(0.0f, -1.0f, 0.0f), maxDistance, groundMask);
	return hit ? hit->distance : -1.0f;
}

bool MainScript::GroundIsExists(const Vec3& startPos, const Vec3& endPos) const
{
	const float dx = endPos.x - startPos.x;
	const float dz = endPos.z - startPos.z;
	const float length = std::sqrt(dx * dx + dz * dz);
	bool result = true;
	// Every sample is cast, also after a miss; the end point itself is never sampled.
	for (int i = 0;; ++i)
	{
		const float s = 0.5f * static_cast<float>(i);
		if (!(s < length))
			break;
		const Vec3 origin(startPos.x + dx * s / length, startPos.y + 10.0f, startPos.z + dz * s / length);
		result = CastDown(origin, 999.0f) >= 0.0f && result;
	}
	return result;
}

GameObject* MainScript::Boss()
{
	return FindAgainWhileEmpty(enemyObject, scene(), tags::Enemy());
}

int MainScript::FindTheClosestOne()
{
	const GameObject* boss = Boss();
	if (boss == nullptr)
		return -1;
	const Vec3 bossPosition = boss->transform().Position();
	float best = 9999.0f;
	int result = -1;
	for (size_t i = 0; i < followHumansList.size(); ++i)
	{
		// Entries are expected to be live; one that is not cannot stand anywhere and is passed over.
		const GameObject* follower = followHumansList[i].Get();
		if (follower == nullptr)
			continue;
		const float d = HorizontalDistance(follower->transform().Position(), bossPosition);
		if (d < best)
		{
			best = d;
			result = static_cast<int>(i);
		}
	}
	if (!isDestroyed && HorizontalDistance(transform().Position(), bossPosition) < best)
		return -1;
	return result;
}

} // namespace lineup
