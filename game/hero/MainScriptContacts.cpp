// The hero's contact rules: recruiting people in the three modes, the finish, the ground, the boss,
// zombies and hazards.
#include "game/hero/MainScript.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/Text.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/common/GameEvents.h"
#include "game/common/Heading.h"
#include "game/common/Hierarchy.h"
#include "game/common/Tags.h"
#include "game/crowd/CrowdScript.h"
#include "game/crowd/NewHumanScript.h"

#include <string>

namespace lineup {

namespace {

/// Layer of a person just recruited, and of the people put back to wait after each recruit.
constexpr int kRecruitedLayer = 2;
constexpr int kWaitingLayer = 11;

/// Gives the skinned mesh on `materialObject` the look `material`; nothing when either is missing.
void Recolour(const ObjectRef& materialObject, const Material* material)
{
	if (materialObject == nullptr || material == nullptr)
		return;
	if (SkinnedMeshRenderer* mesh = materialObject->GetComponent<SkinnedMeshRenderer>())
		mesh->SetMaterial(material);
}

void Hide(const ObjectRef& marker)
{
	if (marker != nullptr)
		marker->SetActive(false);
}

} // namespace

void MainScript::OnTriggerEnter(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void MainScript::OnTriggerStay(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void MainScript::ApplyContactRules(GameObject& other)
{
	if (!isStarted || isGameEnded || isDestroyed)
		return;

	if (other.CompareTag(tags::Human()))
	{
		NewHumanScript* human = other.GetComponent<NewHumanScript>();
		const float reach = heroSpeed * 1.5f * world().time().DeltaTime();
		if (human != nullptr && human->isActive && HorizontalDistance(other.transform().Position(), transform().Position()) < reach)
		{
			// Every recruit makes the earlier ones recruitable again. A follower is never taken a
			// second time (never listed or counted twice): one that walks into the hero, as the crowd
			// does in a boss fight, changes nothing; the one a launch was aimed at stops the running
			// hero there, as any launch target does.
			if (!IsFollower(other))
				Recruit(other, *human);
			else if (isHeroMoving && !fightIsStarted && futureCollider.Get() == &other)
				StopOnFollower(other, *human);
		}
	}
	if (other.CompareTag(tags::Finish()))
		FakeWin(other.transform().Position());
	if (other.CompareTag(tags::Ground()))
	{
		isGrounded = true;
		if (isAirborne && speedY <= 0.0f)
		{
			isAirborne = false;
			RaiseEvent(events::kLand);
		}
	}
	if (other.CompareTag(tags::Enemy()) && !isDestroyed)
	{
		StartTheFight();
		SetAnimBool("isFight", true);
	}
	if (other.CompareTag(tags::Zombie()) && !isDestroyed)
	{
		failTimer = failTime;
		DeathSteps();
		SetZombiesWin();
		DestroyRealHumansLater();
		RaiseDeath(events::kDeathZombie);
	}
	if (other.CompareTag(tags::BadObject()) && !isAttackingEnemy && !isDestroyed)
	{
		failTimer = failTime;
		DeathSteps();
		ReleaseFollowers();
		SetZombiesWin();
		DestroyRealHumansLater();
		RaiseDeath(events::kDeathHazard);
	}
}

bool MainScript::IsFollower(const GameObject& o) const
{
	for (const ObjectRef& follower : followHumansList)
		if (follower.Get() == &o)
			return true;
	return false;
}

void MainScript::StopOnFollower(GameObject& o, NewHumanScript& human)
{
	human.isActive = false;
	isHeroMoving = false;
	if (arrowObject != nullptr)
	{
		arrowObject->SetActive(true);
		if (!cameraIsFollow)
			arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f));
	}
	RefreshWaiting(o);
}

void MainScript::RefreshWaiting(const GameObject& o)
{
	for (size_t i = humansList.size(); i-- > 0;)
	{
		GameObject* other = humansList[i].Get();
		if (other == nullptr)
		{
			humansList.erase(humansList.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		if (other == &o)
			continue;
		if (NewHumanScript* waiting = other->GetComponent<NewHumanScript>())
			waiting->isActive = true;
		other->SetLayer(kWaitingLayer);
	}
}

void MainScript::Recruit(GameObject& o, NewHumanScript& human)
{
	human.isActive = false;
	isHeroMoving = false;

	Transform& self = transform();
	Transform& target = o.transform();
	const bool carriesGroup = human.humanObjectIsExists;
	Vec3 savedPosition(0.0f);
	Vec3 savedAngles(0.0f);
	const auto growToPower = [this]
	{
		if (scaleObject != nullptr)
		{
			const float s = baseScale + scaleForPower * static_cast<float>(currentPower);
			scaleObject->transform().SetLocalScale(Vec3(s));
		}
	};
	const auto showArrow = [this](bool straighten)
	{
		if (arrowObject == nullptr)
			return;
		arrowObject->SetActive(true);
		if (straighten)
			arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f));
	};

	// Numbers mode destroys an absorbed person. Scene::Destroy marks the whole tree at once, while a
	// group riding on the person is detached by the hand-over below and must live on: so the destroy
	// comes last.
	bool destroyPerson = false;
	if (isNumbersMode)
	{
		if (currentPower < human.power)
		{
			DeathSteps();
			SetZombiesWin();
			DestroyRealHumansLater();
			RaiseDeath(events::kDeathStronger);
		}
		else
		{
			savedPosition = self.Position();
			savedAngles = self.LocalEulerAngles();
			currentPower += human.power;
			baseAngle = target.LocalEulerAngles().y;
			PlaceAt(target.Position());
			growToPower();
			self.SetLocalEulerAngles(Vec3(0.0f, baseAngle, 0.0f));
			showArrow(true);
			if (canvasNumber != nullptr)
				if (Text* text = canvasNumber->GetComponent<Text>())
					text->SetText(std::to_string(currentPower));
			destroyPerson = true;
		}
	}
	else if (!cameraIsFollow || carriesGroup)
	{
		savedPosition = self.Position();
		savedAngles = self.LocalEulerAngles();
		currentPower += human.power;
		PlaceAt(target.Position());
		growToPower();
		if (!carriesGroup)
		{
			baseAngle = target.LocalEulerAngles().y;
			self.SetLocalEulerAngles(Vec3(0.0f, baseAngle, 0.0f));
		}
		showArrow(true);
	}
	else
	{
		savedPosition = self.Position();
		currentPower += human.power;
		PlaceAt(target.Position());
		growToPower();
		showArrow(false);
	}

	if (isCrowdMode || carriesGroup)
	{
		target.SetPosition(savedPosition);
		target.SetLocalEulerAngles(savedAngles);
		if (isCrowdMode)
		{
			if (NavAgent* agent = o.GetComponent<NavAgent>())
				agent->SetDestination(self.Position());
			followHumansList.push_back(ObjectRef(o));
			Recolour(human.materialObject, human.CollectedMaterial());
			o.SetLayer(kRecruitedLayer);
			Hide(human.crowdObject);
		}
		else
		{
			if (GameObject* group = human.humanObject.Get())
			{
				// Detached into the level instance rather than the scene root, so that it goes away
				// with the level.
				group->SetParent(OwningRoot(o), true);
				snakesList.push_back(ObjectRef(group));
				if (CrowdScript* crowd = group->GetComponent<CrowdScript>())
				{
					crowd->isFollowing = true;
					Recolour(crowd->materialObject, crowd->CollectedMaterial());
					Hide(crowd->crowdObject);
				}
			}
			human.humanObjectIsExists = false;
			o.SetLayer(kRecruitedLayer);
		}
	}
	else if (!isNumbersMode)
		o.SetLayer(kRecruitedLayer);

	RefreshWaiting(o);

	if (destroyPerson)
		scene().Destroy(o);
	if (!isDestroyed)
		RaiseEvent(events::kRecruit);
}

bool MainScript::WouldDieAbsorbing(const NewHumanScript& person) const
{
	return isNumbersMode && currentPower < person.power;
}

} // namespace lineup
