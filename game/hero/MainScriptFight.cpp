// How a level ends for the hero: the fight with the boss, the hero's death, the fail and its screen,
// the run onto the finish point and the win; and stopping or cheering the zombies.
#include "game/hero/MainScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/GameEvents.h"
#include "game/common/Heading.h"
#include "game/common/Tags.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/NewHumanScript.h"
#include "game/level/LevelScript.h"
#include "game/presentation/CanvasScript.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace lineup {

namespace {

NewHumanScript* PersonOf(const ObjectRef& ref)
{
	return ref == nullptr ? nullptr : ref->GetComponent<NewHumanScript>();
}

/// Every zombie still in play leaves play (so each is told at most once) and is told `call`.
template <class Call>
void ForEachActiveZombie(Scene& scene, Call call)
{
	for (GameObject* zombie : scene.FindAllWithTag(tags::Zombie()))
		if (EnemyScript* enemy = zombie->GetComponent<EnemyScript>(); enemy != nullptr && enemy->isActive)
		{
			enemy->isActive = false;
			call(*enemy);
		}
}

} // namespace

void MainScript::WinRun(float dt)
{
	SetAnimBool("isGround", isGrounded);
	if (isGrounded)
		speedY = 0.0f;
	else
		speedY += world().physics().Gravity().y * dt;
	isGrounded = false;

	const Vec3 position = transform().Position();
	const float dx = winPos.x - position.x;
	const float dz = winPos.z - position.z;
	const float d = std::sqrt(dx * dx + dz * dz);
	if (d <= dt * 1.5f * heroSpeed)
	{
		transform().SetPosition(winPos);
		isWinRunning = false;
		Win();
	}
	else
		transform().SetPosition(Vec3(position.x + dx * dt * heroSpeed / d, position.y + speedY * dt, position.z + dz * dt * heroSpeed / d));
	transform().SetLocalEulerAngles(Vec3(0.0f, HeadingOfOffset(dx, dz, baseAngle), 0.0f));
	if (rb != nullptr)
		rb->MovePosition(transform().Position());
}

void MainScript::FightExchange(float dt)
{
	if (humanAttackTimer > 0.0f)
	{
		if (!TickCountdown(humanAttackTimer, dt))
			return;
		// The hero's side strikes.
		GameObject* boss = Boss();
		NewHumanScript* enemy = boss == nullptr ? nullptr : boss->GetComponent<NewHumanScript>();
		if (enemy == nullptr)
		{
			// The boss went away mid-fight: the fight ends instead of holding the hero for ever.
			fightIsStarted = false;
			return;
		}
		enemy->enemyHP -= bossAttack;
		RaiseEvent(events::kBlow);
		if (enemy->enemyHP <= 0)
		{
			enemy->SetDead();
			fightIsStarted = false;
			RaiseEvent(events::kBossBeaten);
			Win();
		}
		else
		{
			enemy->SetFight();
			enemyAttackTimer = enemyAttackTime;
		}
		return;
	}

	if (!TickCountdown(enemyAttackTimer, dt))
		return;
	// The boss strikes: each of its `bossAttack` kills takes the fighter nearest to it.
	RaiseEvent(events::kBossBlow);
	const int n = static_cast<int>(followHumansList.size());
	const int a = isDestroyed ? 0 : 1;
	if (bossAttack < n + a)
	{
		for (int k = 0; k < bossAttack; ++k)
		{
			const int i = FindTheClosestOne();
			if (i < 0)
			{
				SetDead();
				RaiseDeath(events::kDeathFight);
				continue;
			}
			if (NewHumanScript* follower = PersonOf(followHumansList[static_cast<size_t>(i)]))
				follower->SetDead();
			followHumansList.erase(followHumansList.begin() + i);
		}
		humanAttackTimer = humanAttackTime;
		return;
	}
	// The blow is enough for everybody left.
	if (!isDestroyed)
		SetDead();
	RaiseDeath(events::kDeathFight);
	for (size_t j = followHumansList.size(); j-- > 0;)
	{
		if (NewHumanScript* follower = PersonOf(followHumansList[j]))
			follower->SetDead();
		followHumansList.erase(followHumansList.begin() + static_cast<std::ptrdiff_t>(j));
	}
	fightIsStarted = false;
}

void MainScript::ShowFailScreen()
{
	failCanvasTimer = 0.0f;
	if (canvasObject != nullptr)
		if (CanvasScript* canvas = canvasObject->GetComponent<CanvasScript>())
			canvas->Defeat();
	if (levelsObject != nullptr)
		if (LevelScript* flow = levelsObject->GetComponent<LevelScript>())
			flow->BlockTimer(loseBlockTime);
}

void MainScript::StartTheFight()
{
	if (isGameEnded || fightIsStarted)
		return;
	// A fight needs a boss with hit points left: a beaten boss the hero still touches (it stays a
	// while for its death) would otherwise start fight after fight and win the level each time, and
	// a fight with no boss would never end.
	const NewHumanScript* opponent = PersonOf(ObjectRef(Boss()));
	if (opponent == nullptr || opponent->enemyHP <= 0)
		return;
	fightIsStarted = true;
	humanAttackTimer = humanAttackTime;
	for (const ObjectRef& follower : followHumansList)
		if (const NewHumanScript* human = PersonOf(follower))
			PlayParticles(human->fightParticle, true);
	if (const NewHumanScript* boss = PersonOf(ObjectRef(Boss())))
		PlayParticles(boss->fightParticle, true);
	PlayParticles(fightParticle, true);
}

void MainScript::Fail()
{
	if (isGameEnded)
		return;
	world().time().SetTimeScale(1.0f);
	isHeroMoving = false;
	gameState = 2;
	failCanvasTimer = failCanvasTime;
	isGameEnded = true;
	if (NewHumanScript* boss = PersonOf(ObjectRef(Boss())))
		boss->SetWin();
	RaiseEvent(events::kFail);
}

void MainScript::Win()
{
	SetAnimFloat("PosY", 0.0f);
	world().time().SetTimeScale(1.0f);
	gameState = 3;
	CanvasScript* canvas = canvasObject == nullptr ? nullptr : canvasObject->GetComponent<CanvasScript>();
	LevelScript* flow = levelsObject == nullptr ? nullptr : levelsObject->GetComponent<LevelScript>();
	if (canvas != nullptr)
		canvas->Victory();
	if (flow != nullptr)
	{
		flow->SetWin();
		flow->BlockTimer(winBlockTime);
	}
	if (canvas != nullptr)
		canvas->GoPlay();
	if (!isDestroyed)
		SetAnimBool("isWin", true);
	for (const ObjectRef& follower : followHumansList)
		if (NewHumanScript* human = PersonOf(follower))
			human->SetWin();
	RaiseEvent(events::kWin);
}

void MainScript::FakeWin(const Vec3& centerPos)
{
	winPos = centerPos;
	isWinRunning = true;
	world().time().SetTimeScale(1.0f);
	SetZombiesStop();
	PlaySound(4);
	Prefs& prefs = world().prefs();
	// A stored number already at the top of int (a file edited by hand) stays there, not wrapping.
	const int level = LevelScript::StoredLevel(prefs); // a number below 1 was played as 1
	prefs.SetInt(LevelScript::kLevelKey, level < std::numeric_limits<int>::max() ? level + 1 : level);
	isGameEnded = true;
	isHeroMoving = false;
}

void MainScript::FakeFail()
{
	if (rb != nullptr)
	{
		rb->SetKinematic(false);
		rb->useGravity = true;
	}
	failTimer = failTime;
	isDestroyed = true;
	SetAnimFloat("PosY", 0.0f);
	SetAnimBool("isFight", false);
	SetAnimBool("isDead", true);
	RemoveNavAgent();
	ReleaseFollowers();
	SetZombiesWin();
	DestroyRealHumansLater();
	RaiseDeath(events::kDeathTrigger);
}

void MainScript::SetDead()
{
	if (isDestroyed)
		return;
	isDestroyed = true;
	SetAnimBool("isFight", false);
	SetAnimBool("isDead", true);
	RemoveNavAgent();
	SetZombiesWin();
	DestroyRealHumansLater();
}

void MainScript::SetZombiesStop()
{
	ForEachActiveZombie(scene(), [](EnemyScript& zombie) { zombie.SetStop(); });
}

void MainScript::SetZombiesWin()
{
	ForEachActiveZombie(scene(), [](EnemyScript& zombie) { zombie.SetWin(); });
}

void MainScript::DeathSteps()
{
	isDestroyed = true;
	SetAnimFloat("PosY", 0.0f);
	SetAnimBool("isFight", false);
	SetAnimBool("isDead", true);
	RemoveNavAgent();
}

void MainScript::DestroyRealHumansLater()
{
	for (const ObjectRef& figure : realHumanObjects)
		if (figure != nullptr)
			scene().Destroy(*figure, deathTime);
}

void MainScript::RemoveNavAgent()
{
	if (NavAgent* agent = gameObject().GetComponent<NavAgent>())
		scene().Destroy(*agent);
}

} // namespace lineup
