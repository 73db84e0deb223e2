/*
 * Runs an obstacle's build animation, hit points and death. For an ally, the parent's
 * CreationScript::Build sets hp and calls PlayCreate, FixedUpdate then advances the pose, and
 * LoseHP ends by calling the parent's ResetScript. A hostile obstacle skips the build and is ready
 * after Awake. The bar changes only through SetCanvasHP, so code that writes hp directly must call
 * that too.
 */
#include "game/blocks/CreatedObstacleScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Slider.h"
#include "game/blocks/CreationScript.h"
#include "game/common/Heading.h"

namespace lineup {

void CreatedObstacleScript::Reflect(Fields& f)
{
	f("isAlly", isAlly);
	f("deathParticle", deathParticle);
	f("canvasHPBar", canvasHPBar);
	f("creationParticle", creationParticle);
	f("scalingObject", scalingObject);
	f("scaleCreatingX", scaleCreatingX);
	f("scaleCreatingY", scaleCreatingY);
	f("scaleCreatingZ", scaleCreatingZ);
	f("posCreatingX", posCreatingX);
	f("posCreatingY", posCreatingY);
	f("posCreatingZ", posCreatingZ);
	f.State("creatingTimer", creatingTimer);
	f.State("isCreatingAnimation", isCreatingAnimation);
	f.State("maxCreatingTime", maxCreatingTime);
	f.State("baseCreatingPosition", baseCreatingPosition);
	f.State("awakeTimer", awakeTimer);
	f("maxHP", maxHP);
	f("hp", hp);
	f("isAlive", isAlive);
}

void CreatedObstacleScript::OnLoaded(LoadErrors& errors)
{
	if (maxHP <= 0)
		errors.AddField("maxHP", "must be above 0 (the bar shows hp / maxHP)");
	if (isAlly)
	{
		// LoseHP looks for the spot on the direct parent only, so the check does the same; a
		// CreationScript higher up does not count.
		const GameObject* spot = gameObject().Parent();
		if (spot == nullptr || spot->GetComponent<CreationScript>() == nullptr)
			errors.AddField("isAlly", "an ally obstacle must be the child of an object with a CreationScript (its build spot)");
		if (scalingObject == nullptr)
			errors.AddField("scalingObject", "an ally obstacle is built by PlayCreate, which poses this object");
	}
	if (canvasHPBar != nullptr && canvasHPBar->GetComponent<Slider>() == nullptr)
		errors.AddField("canvasHPBar", "\"" + canvasHPBar->Name() + "\" carries no Slider");
}

void CreatedObstacleScript::Awake()
{
	// An ally keeps the hp and isAlive it was loaded with until its spot builds it.
	if (!isAlly)
	{
		isAlive = true;
		hp = maxHP;
	}
	awakeTimer = kAwakeDelay;
}

void CreatedObstacleScript::FixedUpdate()
{
	const float d = world().time().DeltaTime();
	// The animation waits here while the start-up delay runs. A PlayCreate issued right after
	// Awake therefore keeps creatingTimer at 0 until maxCreatingTime has been read; otherwise the
	// first step would compare against a length of 0 and jump to the end.
	if (awakeTimer > 0.0f)
	{
		if (TickCountdown(awakeTimer, d))
			maxCreatingTime = scaleCreatingX.Length();
		return;
	}
	if (!isCreatingAnimation)
		return;
	creatingTimer += d;
	// Clamping makes the last pose land exactly on the end of the curves: with a length of 0.5, a
	// timer of 0.52 is posed at 0.5. The flag is cleared before the pose call below, which still
	// runs this one last time.
	if (creatingTimer > maxCreatingTime)
	{
		creatingTimer = maxCreatingTime;
		isCreatingAnimation = false;
	}
	ApplyCreatePose(creatingTimer);
}

void CreatedObstacleScript::PlayCreate()
{
	GameObject* scaled = scalingObject.Get();
	// Zero scale hides the object until the first animation step poses it.
	if (scaled != nullptr)
		scaled->transform().SetLocalScale(Vec3(0.0f));
	isCreatingAnimation = true;
	creatingTimer = 0.0f;
	// The offset curves are added to this fixed point, not to the current position, so offsets do
	// not pile up from step to step.
	if (scaled != nullptr)
		baseCreatingPosition = scaled->transform().Position();
	if (GameObject* p = creationParticle.Get())
		if (ParticleSystem* ps = p->GetComponent<ParticleSystem>())
			ps->Play();
	isAlive = true;
	SetCanvasHP();
}

void CreatedObstacleScript::LoseHP(int aP)
{
	hp -= aP;
	// Exactly 0 counts as dead. With hp 3, a hit of 1 leaves 2 and the obstacle stands, while a
	// hit of 3 or more goes on to the death steps.
	if (hp > 0)
	{
		SetCanvasHP();
		return;
	}
	isAlive = false;
	if (GameObject* p = deathParticle.Get())
		if (ParticleSystem* ps = p->GetComponent<ParticleSystem>())
			ps->Play();
	if (isAlly)
	{
		if (GameObject* spot = gameObject().Parent())
			if (CreationScript* c = spot->GetComponent<CreationScript>())
				c->ResetScript();
	}
	else
		scene().Destroy(gameObject());
}

void CreatedObstacleScript::SetCanvasHP()
{
	// The casts matter: 2 of 3 hit points give about 0.67, where integer division would give 0.
	if (GameObject* bar = canvasHPBar.Get())
		if (Slider* s = bar->GetComponent<Slider>())
			s->SetValue(static_cast<float>(hp) / static_cast<float>(maxHP));
}

void CreatedObstacleScript::ApplyCreatePose(float t)
{
	GameObject* o = scalingObject.Get();
	if (o == nullptr)
		return;
	o->transform().SetLocalScale(Vec3(scaleCreatingX.Evaluate(t), scaleCreatingY.Evaluate(t), scaleCreatingZ.Evaluate(t)));
	o->transform().SetPosition(baseCreatingPosition + Vec3(posCreatingX.Evaluate(t), posCreatingY.Evaluate(t), posCreatingZ.Evaluate(t)));
}

} // namespace lineup
