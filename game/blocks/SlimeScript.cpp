#include "game/blocks/SlimeScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/ObjectScript.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/level/GlobalScript.h"

#include <cmath>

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
	if (transform().Position().y <= kFallOutHeight)
		scene().Destroy(gameObject());
}

void SlimeScript::Duplicate()
{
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
					cubes.erase(cubes.begin() + static_cast<std::ptrdiff_t>(n));
					continue;
				}
				const Vec3 p = entry->transform().Position();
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
			cubes.push_back(ObjectRef(clone));
			if (Rigidbody* body = clone.GetComponent<Rigidbody>())
			{
				body->freezePositionX = true;
				body->freezePositionZ = true;
				body->freezeRotationX = true;
				body->freezeRotationY = true;
				body->freezeRotationZ = true;
			}
		}
}

} // namespace lineup
