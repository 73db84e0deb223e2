/*
 * Spreads a blob over the ground, cell by cell. The first blob of a level estimates the size of
 * its field and reserves room for it; after that each blob counts down in FixedUpdate and calls
 * Duplicate. The blobs share the registry's `cubesList`, which Duplicate searches to see whether a
 * cell is taken and extends with each clone. Cell tests use the size copied in Awake, so that copy
 * must come before any other work.
 */
#include "game/blocks/SlimeScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/ObjectScript.h"
#include "game/common/Hierarchy.h"
#include "game/common/SpawnRoom.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/level/GlobalScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineup {

void SlimeScript::Reflect(Fields& f)
{
	f("realSize", realSize);
	f("duplicationTime", duplicationTime);
	f.State("duplicationTimer", duplicationTimer);
	f.State("tempPos", tempPos);
	f.State("globalObject", globalObject);
	f.State("isExists", isExists);
	f.State("lS", lS);
}

void SlimeScript::OnLoaded(LoadErrors& errors)
{
	// With a component at or below the margin, the overlap test in Duplicate could never succeed
	// and no cell would count as taken. The negated form also rejects NaN.
	if (!(realSize.x > kCellMargin && realSize.y > kCellMargin && realSize.z > kCellMargin))
		errors.AddField("realSize", "every component must be above 0.001 (the cell size and the probe depth)");
	if (gameObject().GetComponent<ObjectScript>() == nullptr)
		errors.Add(errors.component, "a blob needs an ObjectScript on its own object (it spreads while that block is alive)");
	if (gameObject().GetComponent<Rigidbody>() == nullptr)
		errors.Add(errors.component, "a blob needs a Rigidbody on its own object");
}

void SlimeScript::Awake()
{
	duplicationTimer = duplicationTime;
	lS = realSize;
	// The first blob of a level takes room for its whole field (the registry's list, the scene and
	// the physics world), so that the copies spreading over it in play grow none of them.
	GameObject* global = FindLiveWithTag(scene(), tags::Global());
	GlobalScript* registry = global == nullptr ? nullptr : global->GetComponent<GlobalScript>();
	GameObject* level = OwningRoot(gameObject());
	if (registry == nullptr || level == nullptr || registry->fieldRoomLevel.Get() == level)
		return;
	// Recorded so that further blobs of the same level return above and do not reserve again.
	registry->fieldRoomLevel = ObjectRef(level);
	const size_t cells = std::min(FieldCells(), kMostSpawnRoom);
	// `reserve` takes a total capacity, hence the current size plus the new cells.
	registry->cubesList.reserve(registry->cubesList.size() + cells);
	world().ReserveCopies(gameObject(), cells);
}

size_t SlimeScript::FieldCells() const
{
	if (!(lS.x > 0.0f && lS.z > 0.0f))
		return 0;
	const Vec3 own = transform().Position();
	// Grid points from `origin` in steps of `step` within [lo, hi].
	auto points = [](float lo, float hi, float origin, float step) -> size_t {
		// For example, lo -2.5, hi 2.5, origin 0 and step 1 give first -2 and last 2, which is 5
		// points. The cap on the difference keeps the conversion to an integer in range.
		const float first = std::ceil((lo - origin) / step);
		const float last = std::floor((hi - origin) / step);
		return std::isfinite(first) && std::isfinite(last) && last >= first ? static_cast<size_t>(std::min(last - first, 1e4f)) + 1 : 0;
	};
	size_t cells = 0;
	scene().ForEachWithTag(tags::Ground(), [&](GameObject& ground) {
		const BoxCollider* box = ground.GetComponent<BoxCollider>();
		if (box == nullptr || ground.IsDestroyed())
			return;
		Vec3 lo(std::numeric_limits<float>::infinity());
		Vec3 hi(-std::numeric_limits<float>::infinity());
		for (const float sx : {-0.5f, 0.5f})
			for (const float sy : {-0.5f, 0.5f})
				for (const float sz : {-0.5f, 0.5f})
				{
					// All eight corners are transformed because the ground may be turned or
					// scaled. The result is a box along the world axes, so turned ground can be
					// counted too large but not too small.
					const Vec3 corner = ground.transform().TransformPoint(box->center + Vec3(sx * box->size.x, sy * box->size.y, sz * box->size.z));
					lo = glm::min(lo, corner);
					hi = glm::max(hi, corner);
				}
		cells += points(lo.x, hi.x, own.x, lS.x) * points(lo.z, hi.z, own.z, lS.z);
	});
	return cells;
}

void SlimeScript::Start()
{
	globalObject = ObjectRef(FindLiveWithTag(scene(), tags::Global()));
}

void SlimeScript::FixedUpdate()
{
	const ObjectScript* block = gameObject().GetComponent<ObjectScript>();
	if (block != nullptr && block->isAlive)
	{
		if (duplicationTimer > 0.0f)
		{
			duplicationTimer -= world().time().DeltaTime();
			if (duplicationTimer <= 0.0f)
				Duplicate();
		}
		else
			Duplicate();
	}
	// Checked outside the block test, so a blob whose block is dead is still removed when it
	// falls.
	if (transform().Position().y <= kFallOutHeight)
		scene().Destroy(gameObject());
}

void SlimeScript::Duplicate()
{
	// Restarted before the registry lookup, so a missing registry costs a full interval.
	duplicationTimer = duplicationTime;
	GameObject* global = FindAgainWhileEmpty(globalObject, scene(), tags::Global());
	GlobalScript* registry = global == nullptr ? nullptr : global->GetComponent<GlobalScript>();
	if (registry == nullptr)
		return;
	std::vector<ObjectRef>& cubes = registry->cubesList;
	const Vec3 own = transform().Position();
	for (int i = -1; i <= 1; ++i)
		for (int k = -1; k <= 1; ++k)
		{
			if (i == 0 && k == 0)
				continue;
			isExists = false;
			tempPos = Vec3(own.x + lS.x * static_cast<float>(i), own.y, own.z + lS.z * static_cast<float>(k));
			// From the last entry to the first; the walk ends at the first object inside the cell, so
			// only the dead entries reached before it are pruned.
			for (size_t n = cubes.size(); n-- > 0 && !isExists;)
			{
				const GameObject* entry = cubes[n].Get();
				if (entry == nullptr)
				{
					// Walking from the back makes this erase harmless to the walk: only entries
					// already tested move down.
					cubes.erase(cubes.begin() + static_cast<std::ptrdiff_t>(n));
					continue;
				}
				const Vec3 p = entry->transform().Position();
				// The margin keeps direct neighbours from blocking each other: at cell size 1, an
				// object 1.0 away fails the test against 0.999, while one 0.6 away on x and level
				// on the other axes takes the cell.
				if (std::fabs(tempPos.x - p.x) < lS.x - kCellMargin && std::fabs(tempPos.y - p.y) < lS.y - kCellMargin &&
					std::fabs(tempPos.z - p.z) < lS.z - kCellMargin)
					isExists = true;
			}
			if (isExists)
				continue;
			const Vec3 from(tempPos.x, tempPos.y + 0.5f, tempPos.z);
			const Vec3 to(tempPos.x, tempPos.y - lS.y, tempPos.z);
			if (!world().physics().Linecast(from, to))
				continue;
			GameObject& clone = scene().Clone(gameObject(), tempPos, kIdentityQuat, gameObject().Parent());
			// Entered at once, so the next search by any blob finds this cell taken.
			cubes.push_back(ObjectRef(clone));
			if (Rigidbody* body = clone.GetComponent<Rigidbody>())
			{
				// x, z and the rotations are locked to keep the clone on its grid cell; y stays
				// free so that it can fall.
				body->freezePositionX = true;
				body->freezePositionZ = true;
				body->freezeRotationX = true;
				body->freezeRotationY = true;
				body->freezeRotationZ = true;
			}
		}
}

} // namespace lineup
