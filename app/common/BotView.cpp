/*
 * Builds a snapshot of the running scene by reading objects by tag and copying what matters into
 * plain values. Look drives it and the order counts: tap layers are gathered before the hazards,
 * and the hero is read before the people and the boss, because the hero's sweep mask and follower
 * list decide their flags. Collider shapes become axis-aligned boxes in BoxOfCollider, which BoxOf
 * merges for one object and BoxOfTree extends to its children. Hazards also get a motion forecast,
 * either a step track or a velocity, which SeenHazard::At later turns into a box at a given time.
 */
#include "app/common/BotView.h"

#include "app/common/MoverTrack.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/platform/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/blocks/ObjectScript.h"
#include "game/building/CellTapScript.h"
#include "game/building/MovingScript.h"
#include "game/building/ObjectRotationScript.h"
#include "game/common/Tags.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/LoseColliderScript.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

/// Half extents of a local box of half size `half` turned by `rotation`, as an axis-aligned box.
Vec3 EnclosingHalf(const Quat& rotation, const Vec3& half)
{
	// glm stores columns first, so r[col][row] is how much local axis col adds to world axis row.
	// Summing absolute values gives the farthest corner: a half size of (1, 1, 1) turned 45
	// degrees about y becomes about (1.41, 1, 1.41).
	const glm::mat3 r = glm::mat3_cast(rotation);
	Vec3 out(0.0f);
	for (int row = 0; row < 3; ++row)
		for (int col = 0; col < 3; ++col)
			out[row] += std::abs(r[col][row]) * half[col];
	return out;
}

std::optional<SeenBox> BoxOfCollider(const Collider& collider)
{
	// A collider that is switched off yields no box, so it never widens a union.
	if (!collider.IsActiveAndEnabled())
		return std::nullopt;
	const Transform& tr = collider.transform();
	// Mirrored objects have negative scale; without the absolute value their half extents would
	// turn negative and break Union and Overlaps.
	const Vec3 scale = glm::abs(tr.LossyScale());
	const ColliderShape shape = collider.Shape();
	Vec3 half(0.0f);
	switch (shape.kind)
	{
	case ColliderShape::Kind::Box: half = shape.size * 0.5f * scale; break;
	// Under uneven scale the largest axis sets the radius, so a scale of (1, 2, 1) doubles it on
	// all three axes.
	case ColliderShape::Kind::Sphere: half = Vec3(shape.radius * std::max({scale.x, scale.y, scale.z})); break;
	case ColliderShape::Kind::Capsule:
	{
		half = Vec3(shape.radius);
		// The clamp keeps the axis index inside the vector, and the max keeps a short capsule at
		// least as long as its sphere. Radius 0.5, height 2 and direction 1 give (0.5, 1, 0.5)
		// before scaling.
		half[std::clamp(shape.direction, 0, 2)] = std::max(shape.radius, shape.height * 0.5f);
		half *= scale;
		break;
	}
	}
	return SeenBox{tr.TransformPoint(collider.center), EnclosingHalf(tr.Rotation(), half)};
}

SeenBox Union(const SeenBox& a, const SeenBox& b)
{
	// Merging works on corners, since centers and half extents can't be combined directly. On one
	// axis, 0 ± 1 and 3 ± 1 span -1 to 4, giving center 1.5 and half extent 2.5.
	const Vec3 lo = glm::min(a.center - a.halfExtents, b.center - b.halfExtents);
	const Vec3 hi = glm::max(a.center + a.halfExtents, b.center + b.halfExtents);
	return SeenBox{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

/// The object's own colliders, or (when it has none) those of its children.
std::optional<SeenBox> BoxOfTree(const GameObject& object)
{
	// Children are also consulted when the object has colliders but all of them are switched off,
	// because BoxOf returns nothing then too.
	if (std::optional<SeenBox> own = BoxOf(object))
		return own;
	std::vector<Collider*> colliders;
	object.GetComponentsInChildren<Collider>(colliders);
	std::optional<SeenBox> box;
	for (const Collider* c : colliders)
		if (const std::optional<SeenBox> b = BoxOfCollider(*c))
			box = box ? Union(*box, *b) : *b;
	return box;
}

/// Physics steps of a mover's future worked out at each look (the forecasts' horizon).
constexpr int kTrackSteps = 1000;

float Yaw(const GameObject& object)
{
	return object.transform().EulerAngles().y;
}

std::optional<SeenHero> LookAtHero(Scene& scene)
{
	GameObject* ball = scene.FindWithTag(tags::Ball());
	MainScript* hero = ball == nullptr ? nullptr : ball->GetComponent<MainScript>();
	if (hero == nullptr || ball->IsDestroyed())
		return std::nullopt;
	SeenHero h;
	h.object = ObjectRef(ball);
	h.position = ball->transform().Position();
	h.yaw = Yaw(*ball);
	const GameObject* arrow = hero->arrowObject.Get();
	h.aimYaw = arrow != nullptr ? Yaw(*arrow) : h.yaw;
	h.numbersMode = hero->isNumbersMode;
	// Numbers mode wins when the script has both flags set, so a SeenHero never reports both
	// modes.
	h.crowdMode = hero->isCrowdMode && !hero->isNumbersMode;
	h.arrowMode = hero->isArrowRotating;
	h.power = hero->currentPower;
	// Counting starts at the hero itself, and list entries that are null or destroyed are passed
	// over: three followers with one destroyed give 3.
	h.sideSize = 1;
	for (const ObjectRef& f : hero->FollowHumansList())
		if (f != nullptr && !f->IsDestroyed())
			++h.sideSize;
	h.dead = hero->IsDestroyed();
	h.fighting = hero->FightIsStarted();
	h.inPlay = hero->isStarted;
	h.ended = hero->isGameEnded;
	h.sensivity = hero->sensivity;
	h.heroSpeed = hero->heroSpeed;
	h.angleSpeed = hero->angleSpeed;
	h.bossAttack = hero->bossAttack;
	h.jumpSpeed = hero->jumpSpeed;
	h.jumpCheckDistance = hero->jumpCheckDistance;
	h.fallingSpeed = hero->fallingSpeed;
	h.groundMask = hero->groundMask;
	h.boxCastMask = hero->boxCastMask;

	// The sweep is sized as the launch sizes it: the sweep collider's box at the power's scale.
	const GameObject* scaleObject = hero->scaleObject != nullptr ? hero->scaleObject.Get() : ball;
	const Vec3 scale = scaleObject->transform().LocalScale();
	// The default sweep extents of SeenHero stay when there is no sizing object or it has no box
	// collider. A scale.x of 2 with size.x 1 gives a half extent of 1.
	if (const GameObject* sizer = hero->colliderObject.Get())
		if (const BoxCollider* box = sizer->GetComponent<BoxCollider>())
			h.sweepHalfExtents = Vec3(scale.x * box->size.x * 0.5f, 10.0f, scale.z * box->size.z * 0.5f);
	// The hero's own trigger box meets what it touches.
	std::vector<BoxCollider*> own;
	ball->GetComponents<BoxCollider>(own);
	// The first enabled trigger wins; without one, the default contact box stays.
	for (const BoxCollider* box : own)
		if (box->isTrigger && box->IsEnabled())
		{
			h.contactCenter = box->center;
			h.contactHalfExtents = box->size * 0.5f;
			break;
		}
	std::vector<LoseColliderScript*> riders;
	ball->GetComponentsInChildren<LoseColliderScript>(riders);
	// Boxes are stored relative to the hero so they can be placed at any predicted position: a
	// center at x 5.5 with the hero at x 5 is kept as 0.5.
	for (const LoseColliderScript* rider : riders)
		if (rider->IsActive())
			if (const std::optional<SeenBox> box = BoxOf(rider->gameObject()))
				h.failTriggers.push_back(SeenBox{box->center - h.position, box->halfExtents});
	return h;
}

} // namespace

SeenBox SeenHazard::At(float seconds, float step) const
{
	// Without a track the box moves in a straight line; this also keeps the division by step and
	// the size() - 1 below valid.
	if (track.empty() || step <= 0.0f)
		return SeenBox{box.center + velocity * seconds, box.halfExtents};
	// Takes the nearest physics step: 0.065 s at a step of 0.02 s is 3.25, so entry 3. Negative
	// times use entry 0, and times past the end hold the last offset.
	const size_t k = std::min(track.size() - 1, static_cast<size_t>(std::max(0.0f, std::round(seconds / step))));
	return SeenBox{box.center + track[k], box.halfExtents};
}

bool SeenBox::Overlaps(const Vec3& otherCenter, const Vec3& otherHalf) const
{
	// Boxes are apart as soon as one axis has a positive gap. Centers 2 apart with half extents of
	// 1 each give a gap of 0, which still counts as overlap.
	const Vec3 gap = glm::abs(center - otherCenter) - (halfExtents + otherHalf);
	return gap.x <= 0.0f && gap.y <= 0.0f && gap.z <= 0.0f;
}

std::optional<SeenBox> BoxOf(const GameObject& object)
{
	// Colliders of every kind on this object are merged, but not those of its children.
	std::vector<Collider*> colliders;
	object.GetComponents<Collider>(colliders);
	std::optional<SeenBox> box;
	for (const Collider* c : colliders)
		if (const std::optional<SeenBox> b = BoxOfCollider(*c))
			box = box ? Union(*box, *b) : *b;
	return box;
}

BotView Look(World& world, const BotView* previous, float elapsed)
{
	Scene& scene = world.scene();
	BotView v;
	v.timeScale = world.time().TimeScale();
	v.fixedStep = world.time().FixedDeltaTime();
	v.gravity = world.physics().Gravity();
	// Without a canvas or its animator the screen name stays empty, so OnGoOnScreen answers false.
	if (const GameObject* canvas = scene.FindWithTag(tags::Canvas()))
		if (const Animator* ui = canvas->GetComponent<Animator>())
		{
			v.screen = ui->CurrentState();
			v.screenTime = ui->StateTime();
		}

	if (const GameObject* camera = scene.FindWithTag(tags::MainCamera()))
		if (const Camera* lens = camera->GetComponent<Camera>())
			v.camera = ScreenView{camera->transform().Position(), camera->transform().Rotation(), lens->fieldOfView, world.input().ScreenSize()};
	// Masks of all active tap scripts are joined. This must finish before the hazard loop, which
	// tests the mask to mark breakable blocks.
	for (const GameObject* o : scene.Objects())
		if (o != nullptr && !o->IsDestroyed() && o->ActiveInHierarchy())
			if (const CellTapScript* taps = o->GetComponent<CellTapScript>())
				v.tapMask.bits |= taps->tapMask.bits;

	v.hero = LookAtHero(scene);
	// With no hero every layer passes, so the waiting flags then depend on the people's own
	// scripts alone.
	const LayerMask sweepMask = v.hero ? v.hero->boxCastMask : LayerMask::All();

	// These pointers are only compared, never followed, so null entries in the list do no harm.
	std::vector<const GameObject*> crowd;
	if (v.hero)
		if (const MainScript* hero = v.hero->object->GetComponent<MainScript>())
			for (const ObjectRef& f : hero->FollowHumansList())
				crowd.push_back(f.Get());
	for (GameObject* o : scene.FindAllWithTag(tags::Human()))
	{
		const NewHumanScript* human = o->GetComponent<NewHumanScript>();
		if (human == nullptr || o->IsDestroyed() || !o->ActiveInHierarchy())
			continue;
		SeenPerson p;
		p.object = ObjectRef(o);
		p.position = o->transform().Position();
		p.yaw = Yaw(*o);
		p.power = human->power;
		p.following = std::find(crowd.begin(), crowd.end(), o) != crowd.end();
		// Being a follower is not tested here, so a person can be both following and waiting.
		p.waiting = human->isActive && !human->IsOutOfPlay() && sweepMask.Contains(o->Layer());
		// Without an active collider, a person-sized box reaches from 0.05 below the position to
		// 1.05 above it.
		p.box = BoxOf(*o).value_or(SeenBox{p.position + Vec3(0.0f, 0.5f, 0.0f), Vec3(0.3f, 0.55f, 0.3f)});
		v.people.push_back(p);
	}

	if (GameObject* o = scene.FindWithTag(tags::Enemy()))
		if (const NewHumanScript* boss = o->GetComponent<NewHumanScript>(); boss != nullptr && !o->IsDestroyed())
		{
			SeenPerson b;
			b.object = ObjectRef(o);
			b.position = o->transform().Position();
			b.yaw = Yaw(*o);
			b.hitPoints = boss->enemyHP;
			b.waiting = boss->isActive && sweepMask.Contains(o->Layer());
			b.box = BoxOf(*o).value_or(SeenBox{b.position + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.8f, 1.1f, 0.8f)});
			v.boss = b;
		}

	for (GameObject* o : scene.FindAllWithTag(tags::Zombie()))
	{
		const EnemyScript* zombie = o->GetComponent<EnemyScript>();
		if (zombie == nullptr || o->IsDestroyed())
			continue;
		SeenZombie z;
		z.object = ObjectRef(o);
		z.position = o->transform().Position();
		z.active = zombie->isActive;
		z.speed = zombie->enemySpeed;
		z.reach = zombie->activeDistance;
		// The wider horizontal side serves as the radius; without a box the default of 0.3 stays.
		if (const std::optional<SeenBox> box = BoxOf(*o))
			z.radius = std::max(box->halfExtents.x, box->halfExtents.z);
		v.zombies.push_back(z);
	}

	for (GameObject* o : scene.FindAllWithTag(tags::BadObject()))
	{
		if (o->IsDestroyed() || !o->ActiveInHierarchy())
			continue;
		const std::optional<SeenBox> box = BoxOfTree(*o);
		if (!box)
			continue;
		SeenHazard h;
		h.object = ObjectRef(o);
		h.box = *box;
		MovingScript* mover = nullptr;
		const GameObject* spinner = nullptr;
		// Climbs from the hazard to its root, since a parent may carry the script that moves,
		// spins or breaks it. The nearest mover and the nearest spinner are kept, while the tap
		// layer is always the hazard's own.
		for (GameObject* a = o; a != nullptr; a = a->Parent())
		{
			h.breakable = h.breakable || (v.tapMask.Contains(o->Layer()) && a->GetComponent<ObjectScript>() != nullptr);
			if (mover == nullptr)
				mover = a->GetComponent<MovingScript>();
			if (spinner == nullptr && a->GetComponent<ObjectRotationScript>() != nullptr)
				spinner = a;
		}
		if (spinner != nullptr)
		{
			// Every heading the spinning part can take: a disc about the spinner's post.
			const Vec3 pivot = spinner->transform().Position();
			// The farthest a corner can get from the post: a center offset of (3, 4) is 5 away,
			// half extents of (0.3, 0.4) add 0.5, so the reach is 5.5. Replacing the box before
			// the velocity is worked out keeps turning about the post from looking like travel.
			const float reach = glm::length(Vec2(h.box.center.x - pivot.x, h.box.center.z - pivot.z)) + glm::length(Vec2(h.box.halfExtents.x, h.box.halfExtents.z));
			h.box = SeenBox{Vec3(pivot.x, h.box.center.y, pivot.z), Vec3(reach, h.box.halfExtents.y, reach)};
		}
		// A scripted mover takes its track and keeps zero velocity. Others are matched by object
		// with the last look: 0.5 units in 0.1 s is 5 units per second. A hazard not seen before
		// counts as still, and the elapsed test prevents a division by zero.
		if (mover != nullptr)
			h.track = MoverTrack(*mover, v.fixedStep, kTrackSteps);
		else if (previous != nullptr && elapsed > 0.0f)
			for (const SeenHazard& before : previous->hazards)
				if (before.object == h.object)
					h.velocity = (h.box.center - before.box.center) / elapsed;
		v.hazards.push_back(h);
	}

	// Ground uses only the object's own colliders, whereas a finish may take its box from its
	// children.
	for (GameObject* o : scene.FindAllWithTag(tags::Ground()))
		if (!o->IsDestroyed() && o->ActiveInHierarchy())
			if (const std::optional<SeenBox> box = BoxOf(*o))
				v.grounds.push_back(*box);

	for (GameObject* o : scene.FindAllWithTag(tags::Finish()))
		if (!o->IsDestroyed() && o->ActiveInHierarchy())
			if (const std::optional<SeenBox> box = BoxOfTree(*o))
				v.finishes.push_back(*box);
	return v;
}

} // namespace lineup
