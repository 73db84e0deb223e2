// The hero's trail and its followers: single-file figures placed on the trail, crowd followers
// steered as navigation agents, and their release into a straight run.
#include "game/hero/MainScript.h"

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/common/Heading.h"
#include "game/crowd/NewHumanScript.h"

#include <cmath>

namespace lineup {

void MainScript::UpdateTrail()
{
	const Vec3 position = transform().Position();
	if (HorizontalDistance(position, prevPos) > 0.003f)
	{
		savedPositionsList.push_back(position);
		savedAnglesList.push_back(transform().LocalEulerAngles());
	}

	for (size_t n = snakesList.size(); n-- > 0;)
	{
		GameObject* figure = snakesList[n].Get();
		if (figure == nullptr)
		{
			snakesList.erase(snakesList.begin() + static_cast<std::ptrdiff_t>(n));
			continue;
		}
		// A trail too short for this place leaves the figure where it is.
		if (const auto place = FindPositionBehind(static_cast<float>(n + 1), position))
		{
			figure->transform().SetPosition((*place)[0]);
			figure->transform().SetLocalEulerAngles((*place)[1]);
		}
	}

	prevPos = position;
}

std::optional<std::array<Vec3, 2>> MainScript::FindPositionBehind(float dB, const Vec3& curPos) const
{
	std::array<Vec3, 2> result{Vec3(0.0f), Vec3(0.0f)};
	if (!(dB > 0.0f))
		return result;

	// The height and the angles come from the entry one older than the one reached; on the piece
	// toward the oldest entry there is none older, and the oldest stands in for it.
	const auto older = [this](std::ptrdiff_t k) { return static_cast<size_t>(k > 0 ? k - 1 : 0); };

	std::ptrdiff_t k = static_cast<std::ptrdiff_t>(savedPositionsList.size()) - 1;
	float r = dB;
	Vec3 c = curPos;
	while (r > 0.0f)
	{
		if (k < 0)
			return std::nullopt;
		const Vec3& p = savedPositionsList[static_cast<size_t>(k)];
		const float s = HorizontalDistance(c, p);
		if (s >= r)
		{
			const size_t o = older(k);
			result[0] = Vec3(c.x - r * (c.x - p.x) / s, savedPositionsList[o].y, c.z - r * (c.z - p.z) / s);
			result[1] = savedAnglesList[o];
			return result;
		}
		r -= s;
		c = p;
		--k;
	}
	return result;
}

void MainScript::SteerCrowd()
{
	if (isAttackingEnemy)
	{
		for (size_t n = followHumansList.size(); n-- > 0;)
		{
			GameObject* follower = followHumansList[n].Get();
			if (follower == nullptr)
			{
				followHumansList.erase(followHumansList.begin() + static_cast<std::ptrdiff_t>(n));
				continue;
			}
			const NewHumanScript* human = follower->GetComponent<NewHumanScript>();
			if (human != nullptr && human->isNavMeshing && futureCollider != nullptr)
				if (NavAgent* agent = follower->GetComponent<NavAgent>())
					agent->SetDestination(futureCollider->transform().Position());
		}
		return;
	}

	const Vec3 position = transform().Position();
	// After a removal the walk goes on with the next index: the entry that moved into the freed
	// place waits for the next step.
	for (size_t i = 0; i < followHumansList.size(); ++i)
	{
		GameObject* follower = followHumansList[i].Get();
		if (follower == nullptr)
		{
			followHumansList.erase(followHumansList.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		const NewHumanScript* human = follower->GetComponent<NewHumanScript>();
		if (human != nullptr && human->isNavMeshing)
			if (NavAgent* agent = follower->GetComponent<NavAgent>())
				agent->SetDestination(position);
	}
}

void MainScript::ReleaseFollowers()
{
	const float r = baseAngle * kGameDegToRad;
	const Vec3 velocity(heroSpeed * std::sin(r), 0.0f, heroSpeed * std::cos(r));
	for (const ObjectRef& follower : followHumansList)
		if (follower != nullptr)
			if (NewHumanScript* human = follower->GetComponent<NewHumanScript>())
				human->SetWall(velocity, baseAngle);
}

} // namespace lineup
