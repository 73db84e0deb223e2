// The hero's trail and its followers: single-file figures placed on the trail, crowd followers
// steered as navigation agents, and their release into a straight run.
#include "game/hero/MainScript.h"

#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/common/Heading.h"
#include "game/crowd/NewHumanScript.h"

#include <cmath>
#include <cstring>

namespace lineup {

namespace {

using Place = std::array<Vec3, 2>;

/// A walk back along the trail from a point, answering "where does a follower stand `dB` units of
/// horizontal path behind it" for distances that never decrease from one question to the next, so
/// one walk places every figure of the line (linear in the trail walked and the figures placed).
///
/// The path walked so far is summed in double precision and each answer taken as `dB` minus that
/// sum: a fresh walk for any distance reaches each piece with the same sum as a shared walk does, so
/// the answers of one shared walk are those of separate walks bit for bit, and summing in float would
/// drift (about 1e-2 units after 800 units of path).
class TrailWalk
{
public:
	/// `steps` (optional): steps[k] is HorizontalDistance(positions[k + 1], positions[k]) for every k
	/// below its size, the pieces' lengths the walk would work out itself.
	TrailWalk(const Vec3PieceList& positions, const Vec3PieceList& angles, const Vec3& from, const PieceList<float>* steps = nullptr)
		: mPositions(positions), mAngles(angles), mSteps(steps), mNext(static_cast<std::ptrdiff_t>(positions.size()) - 1), mFrom(from)
	{
	}

	/// The place `dB` (> 0, not below the last one asked for) behind the start: a world position and
	/// local Euler angles; empty once the trail runs out.
	std::optional<Place> PlaceAt(double dB)
	{
		while (mNext >= 0)
		{
			const size_t k = static_cast<size_t>(mNext);
			if (mAtEntry && mSteps != nullptr && k < mSteps->size())
			{
				// Kept lengths, down to the first of k's piece of the list: the same sums and tests.
				size_t first = 0;
				const float* lengths = mSteps->PieceOf(k, first);
				for (size_t j = k;; --j)
				{
					const double s = lengths[j - first];
					const double r = dB - mWalked;
					if (s >= r)
					{
						mNext = static_cast<std::ptrdiff_t>(j);
						return PlaceOn(j, s, r);
					}
					mWalked += s;
					if (j == first)
						break;
				}
				mNext = static_cast<std::ptrdiff_t>(first) - 1;
				continue;
			}
			// Zero-length pieces (the hero standing on its newest entry) are passed without division:
			// the rest r is always above 0 here.
			const double s = HorizontalDistance(At(), mPositions[k]);
			const double r = dB - mWalked;
			if (s >= r)
				return PlaceOn(k, s, r);
			mWalked += s;
			mAtEntry = true;
			--mNext;
		}
		return std::nullopt;
	}

private:
	/// The place on the piece from At() to entry k, of length s, r along it.
	Place PlaceOn(size_t k, double s, double r) const
	{
		// The height and the angles come from the entry one older than the one reached; on the
		// piece toward the oldest entry there is none older, and the oldest stands in for it.
		const Vec3& p = mPositions[k];
		const Vec3& at = At();
		const size_t o = k > 0 ? k - 1 : 0;
		const double f = r / s;
		const Vec3 place(static_cast<float>(at.x - f * (at.x - p.x)), mPositions[o].y, static_cast<float>(at.z - f * (at.z - p.z)));
		return Place{place, mAngles[o]};
	}

	/// Near end of the current piece: the start, then the entry after mNext.
	const Vec3& At() const { return mAtEntry ? mPositions[static_cast<size_t>(mNext + 1)] : mFrom; }

	const Vec3PieceList& mPositions;
	const Vec3PieceList& mAngles;
	const PieceList<float>* mSteps;
	std::ptrdiff_t mNext; ///< trail entry at the far end of the current piece; -1 when none is left
	Vec3 mFrom;           ///< the start
	bool mAtEntry = false; ///< the near end of the current piece is entry mNext + 1, not the start
	double mWalked = 0.0; ///< horizontal path from the start to the near end of the current piece
};

/// EulerToQuat of the angles asked for, normalized as SetLocalRotation does it, remembering the last
/// answer: the same angles, bit for bit, give the same rotation without the trigonometry and the
/// normalization.
class RotationMemo
{
public:
	const Quat& Of(const Vec3& degrees)
	{
		if (!mHas || std::memcmp(&degrees, &mDegrees, sizeof(Vec3)) != 0)
		{
			mDegrees = degrees;
			mRotation = glm::normalize(EulerToQuat(degrees));
			mHas = true;
		}
		return mRotation;
	}

private:
	Vec3 mDegrees{0.0f};
	Quat mRotation{1.0f, 0.0f, 0.0f, 0.0f};
	bool mHas = false;
};

/// Places found for the figures of one step, by list index. Reused from step to step (and by every
/// hero, one at a time on the main thread) so a step allocates nothing once the line has been this
/// long; it holds nothing between steps.
std::vector<std::optional<Place>>& PlaceScratch()
{
	static std::vector<std::optional<Place>> places;
	return places;
}

} // namespace

void MainScript::UpdateTrail()
{
	const Vec3 position = transform().Position();
	if (HorizontalDistance(position, prevPos) > 0.003f)
	{
		savedPositionsList.push_back(position);
		savedAnglesList.push_back(transform().LocalEulerAngles());
	}

	// Figure i stands i + 1 units of path behind the hero, counting by its place in the list at the
	// start of the step: one walk along the trail finds every place, nearest first.
	// The pieces' lengths, kept while the trail only grows.
	if (savedPositionsList.Rewrites() != mTrailStepsAt || mTrailSteps.size() >= savedPositionsList.size())
	{
		mTrailSteps.clear();
		mTrailStepsAt = savedPositionsList.Rewrites();
	}
	const Vec3PieceList& trail = savedPositionsList;
	while (mTrailSteps.size() + 1 < trail.size())
	{
		const size_t k = mTrailSteps.size();
		mTrailSteps.push_back(HorizontalDistance(trail[k + 1], trail[k]));
	}

	std::vector<std::optional<Place>>& places = PlaceScratch();
	places.assign(snakesList.size(), std::nullopt);
	TrailWalk walk(savedPositionsList, savedAnglesList, position, &mTrailSteps);
	for (size_t i = 0; i < snakesList.size(); ++i)
		if (snakesList[i] != nullptr)
			places[i] = walk.PlaceAt(static_cast<double>(i + 1));

	// Written from the last figure to the first, dropping the gone ones on the way: the ones behind a
	// gone figure keep this step's places and close up in the next step. The hero runs straight
	// between turns, so neighbours mostly stand on entries with the same angles: the rotation of the
	// last angles seen is kept rather than turned from degrees again for each figure.
	RotationMemo rotation;
	for (size_t n = snakesList.size(); n-- > 0;)
	{
		GameObject* figure = snakesList[n].Get();
		if (figure == nullptr)
		{
			snakesList.erase(snakesList.begin() + static_cast<std::ptrdiff_t>(n));
			continue;
		}
		// A trail too short for this place leaves the figure where it is.
		if (const std::optional<Place>& place = places[n])
		{
			figure->transform().SetPosition((*place)[0]);
			figure->transform().SetLocalRotationNormalized(rotation.Of((*place)[1]));
		}
	}

	prevPos = position;
}

std::optional<std::array<Vec3, 2>> MainScript::FindPositionBehind(float dB, const Vec3& curPos) const
{
	if (!(dB > 0.0f))
		return std::array<Vec3, 2>{Vec3(0.0f), Vec3(0.0f)};
	TrailWalk walk(savedPositionsList, savedAnglesList, curPos);
	return walk.PlaceAt(dB);
}

namespace {

/// `o`'s first live T, as GetComponent finds it, from the one found there before (`read`) when that
/// one still lives on `o`: components are only ever added after it, so while it lives it stays the
/// first one.
template <class T>
T* KeptComponent(T*& read, const GameObject& o)
{
	T* c = read;
	if (c != nullptr && !c->IsDestroyed() && &c->gameObject() == &o)
		return c;
	c = o.GetComponent<T>();
	read = c;
	return c;
}

} // namespace

void MainScript::SteerCrowd()
{
	// Room for a part per place, made when the list's own room grows (so never in a steady step).
	if (mFollowerParts.size() < followHumansList.size())
		mFollowerParts.resize(followHumansList.capacity());
	// The follower at a place of the list; the place's parts are read again only when a slot was
	// removed or the place holds another entry.
	const SlotTable& slots = scene().Slots();
	auto readPlace = [&slots](FollowerParts& parts, const ObjectRef& entry) {
		if (parts.readAt != slots.Removals() || !entry.SameHandle(parts.entry))
		{
			parts.entry = entry;
			parts.follower = entry.Get();
			parts.human = nullptr;
			parts.agent = nullptr;
			parts.readAt = slots.Removals();
		}
		return parts.follower;
	};
	if (isAttackingEnemy)
	{
		for (size_t n = followHumansList.size(); n-- > 0;)
		{
			FollowerParts& parts = mFollowerParts[n];
			GameObject* follower = readPlace(parts, followHumansList[n]);
			if (follower == nullptr)
			{
				followHumansList.erase(followHumansList.begin() + static_cast<std::ptrdiff_t>(n));
				continue;
			}
			const NewHumanScript* human = KeptComponent(parts.human, *follower);
			if (human != nullptr && human->isNavMeshing && futureCollider != nullptr)
				if (NavAgent* agent = KeptComponent(parts.agent, *follower))
					agent->SetDestination(futureCollider->transform().Position());
		}
		return;
	}

	const Vec3 position = transform().Position();
	// After a removal the walk goes on with the next index: the entry that moved into the freed
	// place waits for the next step.
	for (size_t i = 0; i < followHumansList.size(); ++i)
	{
		FollowerParts& parts = mFollowerParts[i];
		GameObject* follower = readPlace(parts, followHumansList[i]);
		if (follower == nullptr)
		{
			followHumansList.erase(followHumansList.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		const NewHumanScript* human = KeptComponent(parts.human, *follower);
		if (human != nullptr && human->isNavMeshing)
			if (NavAgent* agent = KeptComponent(parts.agent, *follower))
				agent->SetDestination(position);
	}
}

void MainScript::ReleaseFollowers()
{
	const float r = baseAngle * kGameDegToRad;
	const Vec3 velocity(heroSpeed * Sin(r), 0.0f, heroSpeed * Cos(r));
	for (const ObjectRef& follower : followHumansList)
		if (follower != nullptr)
			if (NewHumanScript* human = follower->GetComponent<NewHumanScript>())
				human->SetWall(velocity, baseAngle);
}

} // namespace lineup
