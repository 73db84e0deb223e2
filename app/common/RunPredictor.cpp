#include "app/common/RunPredictor.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/common/Heading.h"
#include "game/crowd/NewHumanScript.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lineup {

namespace {

constexpr Vec3 kDown(0.0f, -1.0f, 0.0f);
/// Seconds of each blow of a fight (the hero's defaults).
constexpr float kBlowTime = 0.25f;
/// Distance the launch runs its ground rays down from, as the hero does.
constexpr float kRayLength = 999.0f;
/// Reference ground distance of a hero standing on the ground: one unit, from one unit above it.
constexpr float kReferenceGroundDistance = 1.0f;
/// Room kept between the hero's box and a zombie's body, units.
constexpr float kZombieMargin = 0.15f;

/// Position of `z` after it has chased a hero standing at `hero` for `seconds`.
Vec3 ChaseToward(const SeenZombie& z, const Vec3& position, const Vec3& hero, float seconds)
{
	const Vec3 offset(hero.x - position.x, 0.0f, hero.z - position.z);
	const float d = glm::length(offset);
	if (!z.active || d <= 1.0e-4f || d > z.reach)
		return position;
	return position + offset / d * std::min(d, z.speed * seconds);
}

} // namespace

const char* RunForecast::NameOf(End e)
{
	switch (e)
	{
	case End::Recruit: return "recruit";
	case End::Finish: return "finish";
	case End::Fight: return "fight";
	case End::Fall: return "fall";
	case End::Hazard: return "hazard";
	case End::Zombie: return "zombie";
	case End::Stronger: return "stronger";
	case End::Tripped: return "trigger";
	case End::TooLong: return "too long";
	}
	return "?";
}

std::optional<RunForecast::End> RunForecast::EndNamed(const std::string& name)
{
	for (const End e : {End::Recruit, End::Finish, End::Fight, End::Fall, End::Hazard, End::Zombie, End::Stronger, End::Tripped, End::TooLong})
		if (name == NameOf(e))
			return e;
	return std::nullopt;
}

RunPredictor::RunPredictor(const BotView& view, const PhysicsWorld& physics) : mView(view), mHero(*view.hero), mPhysics(physics)
{
	assert(view.hero.has_value());
}

std::optional<float> RunPredictor::CastDown(const Vec3& origin, float maxDistance) const
{
	const std::optional<RaycastHit> hit = mPhysics.Raycast(origin, kDown, maxDistance, mHero.groundMask);
	if (!hit)
		return std::nullopt;
	return hit->distance;
}

bool RunPredictor::GroundAllTheWay(const Vec3& from, const Vec3& to) const
{
	const float dx = to.x - from.x;
	const float dz = to.z - from.z;
	const float length = std::sqrt(dx * dx + dz * dz);
	for (int i = 0;; ++i)
	{
		const float s = 0.5f * static_cast<float>(i);
		if (!(s < length))
			return true;
		if (!CastDown(Vec3(from.x + dx * s / length, from.y + 10.0f, from.z + dz * s / length), kRayLength))
			return false;
	}
}

bool RunPredictor::Grounded(const Vec3& position) const
{
	// The hero's box meets ground whose top lies above the box's bottom; look under its middle first,
	// then under its corners (it still touches a slab it has half left).
	const float bottom = position.y + mHero.contactCenter.y - mHero.contactHalfExtents.y;
	const float hx = mHero.contactHalfExtents.x;
	const float hz = mHero.contactHalfExtents.z;
	const Vec2 offsets[] = {{0.0f, 0.0f}, {hx, hz}, {-hx, hz}, {hx, -hz}, {-hx, -hz}};
	for (const Vec2& o : offsets)
		if (const std::optional<float> h = CastDown(Vec3(position.x + o.x, position.y + 1.0f, position.z + o.y), kRayLength))
			if (position.y + 1.0f - *h > bottom)
				return true;
	return false;
}

bool RunPredictor::FightIsWon(int hitPoints, int bossAttack, int sideSize)
{
	if (bossAttack <= 0)
		return false;
	// The boss strikes between the side's blows; a blow that would take everybody left ends the
	// fight. The side needs more than bossAttack fighters at each of the boss's blows.
	const int sideBlows = (hitPoints + bossAttack - 1) / bossAttack;
	return sideBlows <= 1 || sideSize > bossAttack * (sideBlows - 1);
}

LaunchForecast RunPredictor::Launch(float aimHeading, float delay, bool breakBlocks) const
{
	LaunchForecast f;
	f.heading = aimHeading;
	const Vec3 from = mHero.position;
	const std::optional<BoxCastHit> hit = mPhysics.BoxCast(from, mHero.sweepHalfExtents, HeadingDirection(aimHeading),
		EulerToQuat(Vec3(0.0f, aimHeading, 0.0f)), kRayLength, mHero.boxCastMask);
	if (hit && hit->object != nullptr && hit->object->GetComponent<NewHumanScript>() != nullptr)
	{
		const Vec3 to = hit->object->transform().Position();
		f.swept = ObjectRef(hit->object);
		f.heading = HeadingOfOffset(to.x - from.x, to.z - from.z, aimHeading);
		f.targeted = hit->distance > 0.0f && GroundAllTheWay(from, to);
	}
	f.run = Run(from, f.heading, delay, 20.0f, breakBlocks ? &f.toBreak : nullptr);
	return f;
}

RunForecast RunPredictor::Run(const Vec3& from, float heading, float delay, float horizon, std::vector<ObjectRef>* toBreak) const
{
	const float dt = mView.fixedStep > 0.0f ? mView.fixedStep : 0.02f;
	const Vec3 dir = HeadingDirection(heading);
	const float gravity = mView.gravity.y;
	const float recruitReach = mHero.heroSpeed * 1.5f * dt;
	const Vec3 heroHalf = mHero.contactHalfExtents;
	const float heroRadius = std::max(heroHalf.x, heroHalf.z);

	std::vector<Vec3> zombies;
	for (const SeenZombie& z : mView.zombies)
		zombies.push_back(ChaseToward(z, z.position, from, delay));
	// A beaten boss's body still starts a fight on touch (won at the first blow).
	bool bossStands = mView.boss.has_value();
	bool foughtBoss = false;

	RunForecast r;
	Vec3 p = from;
	float speedY = 0.0f;
	bool grounded = true;
	float t = 0.0f;
	auto end = [&](RunForecast::End e, ObjectRef who = nullptr) {
		r.end = e;
		r.seconds = t;
		r.point = p;
		r.who = who;
		r.foughtBoss = foughtBoss;
		r.fightWon = foughtBoss && e != RunForecast::End::Fight;
		return r;
	};

	while (t < horizon)
	{
		if (speedY < 0.0f && std::abs(speedY) > std::abs(mHero.fallingSpeed))
			return end(RunForecast::End::Fall);

		// The hero's moving branch: gap test, then height, then the step along the heading.
		if (grounded && !CastDown(Vec3(p.x + mHero.jumpCheckDistance * dir.x, p.y + 10.0f, p.z + mHero.jumpCheckDistance * dir.z), 25.0f))
		{
			speedY = mHero.jumpSpeed;
			grounded = false;
		}
		if (grounded)
		{
			speedY = 0.0f;
			if (const std::optional<float> h = CastDown(p + Vec3(0.0f, 1.0f, 0.0f), kRayLength))
				if (std::abs(*h - kReferenceGroundDistance) > 0.05f && kReferenceGroundDistance > *h)
					p.y += kReferenceGroundDistance - *h;
		}
		else
		{
			speedY += gravity * dt;
			p.y += speedY * dt;
		}
		p.x += mHero.heroSpeed * dt * dir.x;
		p.z += mHero.heroSpeed * dt * dir.z;
		t += dt;
		if (p.y < from.y - 100.0f)
			return end(RunForecast::End::Fall);

		for (size_t i = 0; i < zombies.size(); ++i)
			zombies[i] = ChaseToward(mView.zombies[i], zombies[i], p, dt);

		// The contacts at the new place.
		grounded = Grounded(p);
		for (const SeenBox& rider : mHero.failTriggers)
			for (const SeenBox& ground : mView.grounds)
				if (ground.Overlaps(p + rider.center, rider.halfExtents))
					return end(RunForecast::End::Tripped);
		const Vec3 heroCenter = p + mHero.contactCenter;
		for (const SeenHazard& h : mView.hazards)
			if (h.At(delay + t, dt).Overlaps(heroCenter, heroHalf))
			{
				if (toBreak == nullptr || !h.breakable)
					return end(RunForecast::End::Hazard, h.object);
				if (std::find(toBreak->begin(), toBreak->end(), h.object) == toBreak->end())
					toBreak->push_back(h.object);
			}
		for (size_t i = 0; i < zombies.size(); ++i)
		{
			const SeenZombie& z = mView.zombies[i];
			if (z.active && HorizontalDistance(zombies[i], p) < z.radius + heroRadius + kZombieMargin && std::abs(zombies[i].y - p.y) < 1.5f)
				return end(RunForecast::End::Zombie, z.object);
		}
		for (const SeenBox& finish : mView.finishes)
			if (finish.Overlaps(heroCenter, heroHalf))
				return end(RunForecast::End::Finish);
		if (bossStands && mView.boss->box.Overlaps(heroCenter, heroHalf))
		{
			foughtBoss = true;
			const int hp = mView.boss->hitPoints;
			if (hp > 0 && !FightIsWon(hp, mHero.bossAttack, mHero.sideSize))
				return end(RunForecast::End::Fight, mView.boss->object);
			// The boss falls and the hero runs on along the same heading (unless a follower it runs
			// into during the fight stops it).
			bossStands = false;
			const int blows = hp > 0 && mHero.bossAttack > 0 ? (hp + mHero.bossAttack - 1) / mHero.bossAttack : 1;
			t += kBlowTime * static_cast<float>(2 * blows - 1);
		}
		// A crowd follower the hero runs into stops it, but followers move: a run is never counted on
		// to end at one.
		for (const SeenPerson& person : mView.people)
			if (person.waiting && !person.following && HorizontalDistance(person.position, p) < recruitReach && person.box.Overlaps(heroCenter, heroHalf))
				return end(mHero.numbersMode && mHero.power < person.power ? RunForecast::End::Stronger : RunForecast::End::Recruit, person.object);
	}
	return end(RunForecast::End::TooLong);
}

} // namespace lineup
