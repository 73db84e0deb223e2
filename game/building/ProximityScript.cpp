/*
 * Turns an action name from content into one call on a level piece. Loading parses the name and
 * checks that the target carries the matching component; clones copy the parsed value. The start
 * resolves the tag and fires at once if asked to; otherwise each physics step passes the repeat,
 * cooldown and run checks, searches for the nearest tagged object and fires with its position. The
 * name table, the component check, the error wording and the switch in Fire have to agree on every
 * action.
 */
#include "game/building/ProximityScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/blocks/ClientScript.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/CurvesScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/PigScript.h"
#include "game/building/GenerationScript.h"
#include "game/common/Heading.h"
#include "game/common/HeroRun.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

namespace lineup {

namespace {

struct ActionName
{
	const char* name;
	ProximityScript::Action action;
};

// Names are matched exactly, including case. The message for an unknown action in OnLoaded spells
// out the same list by hand, so a new entry belongs there too.
constexpr ActionName kActions[] = {
	{"Hatch", ProximityScript::Action::Hatch},
	{"Build", ProximityScript::Action::Build},
	{"Hit", ProximityScript::Action::Hit},
	{"Jump", ProximityScript::Action::Jump},
	{"InitClient", ProximityScript::Action::InitClient},
	{"BuildWall", ProximityScript::Action::BuildWall},
	{"Divide", ProximityScript::Action::Divide},
	{"Collect", ProximityScript::Action::Collect},
	{"Show", ProximityScript::Action::Show},
};

/// Whether `o` carries what `action` calls.
bool CarriesPiece(const GameObject& o, ProximityScript::Action action)
{
	using A = ProximityScript::Action;
	switch (action)
	{
	case A::Hatch: return o.GetComponent<EggScript>() != nullptr;
	case A::Build: return o.GetComponent<CreationScript>() != nullptr;
	case A::Hit: return o.GetComponent<PigScript>() != nullptr || o.GetComponent<CreatedObstacleScript>() != nullptr;
	case A::Jump: return o.GetComponent<PigScript>() != nullptr;
	case A::InitClient: return o.GetComponent<ClientScript>() != nullptr;
	case A::BuildWall: return o.GetComponent<GenerationScript>() != nullptr;
	case A::Divide:
	case A::Collect: return o.GetComponent<CurvesScript>() != nullptr;
	case A::Show: return true;
	case A::None: return false;
	}
	return false;
}

// Words for the load error only. The empty results never reach a message: Show passes
// CarriesPiece, and OnLoaded returns early on None.
const char* PieceName(ProximityScript::Action action)
{
	using A = ProximityScript::Action;
	switch (action)
	{
	case A::Hatch: return "an EggScript";
	case A::Build: return "a CreationScript";
	case A::Hit: return "a PigScript or a CreatedObstacleScript";
	case A::Jump: return "a PigScript";
	case A::InitClient: return "a ClientScript";
	case A::BuildWall: return "a GenerationScript";
	case A::Divide:
	case A::Collect: return "a CurvesScript";
	case A::Show:
	case A::None: return "";
	}
	return "";
}

} // namespace

ProximityScript::Action ProximityScript::ActionFor(const std::string& name)
{
	for (const ActionName& a : kActions)
		if (name == a.name)
			return a.action;
	return Action::None;
}

void ProximityScript::Reflect(Fields& f)
{
	f("action", action);
	f("target", target);
	f("triggerTag", triggerTag);
	f("reach", reach);
	f("repeatTime", repeatTime);
	f("damage", damage);
	f("atStart", atStart);
	f("onlyInPlay", onlyInPlay);
}

void ProximityScript::OnLoaded(LoadErrors& errors)
{
	mAction = ActionFor(action);
	if (mAction == Action::None)
	{
		errors.AddField("action", "unknown action \"" + action + "\" (Hatch, Build, Hit, Jump, InitClient, BuildWall, Divide, Collect or Show)");
		// The checks below depend on a known action; going on would add a second, misleading error
		// about the target.
		return;
	}
	const GameObject& piece = target == nullptr ? gameObject() : *target.Get();
	if (mAction == Action::Show && (target == nullptr || target.Get() == &gameObject()))
		errors.AddField("target", "Show activates another object (this one is active already and an inactive one never steps)");
	else if (!CarriesPiece(piece, mAction))
		errors.AddField("target", "\"" + piece.Name() + "\" carries no " + PieceName(mAction) + " for " + action);
	if (triggerTag.empty())
		errors.AddField("triggerTag", "must name a tag");
	else if (errors.library != nullptr && !errors.library->Project().tags.empty() && !errors.library->Project().HasTag(triggerTag))
		errors.AddField("triggerTag", "\"" + triggerTag + "\" is not a tag of project.json");
	if (mAction == Action::BuildWall && !atStart)
		errors.AddField("atStart", "BuildWall destroys the previous wall at once, so it runs only at the start");
	// Written as a negated comparison so that a NaN reach is rejected as well.
	if (!atStart && !(reach > 0.0f))
		errors.AddField("reach", "must be above 0 (or set atStart)");
}

// The parsed action is not among the reflected fields, so a clone takes it over from its source
// here.
void ProximityScript::OnCloned(const Component& source)
{
	mAction = static_cast<const ProximityScript&>(source).mAction;
}

void ProximityScript::Start()
{
	// Covers a component whose action is still unparsed, such as one given its name in code
	// without a load; an unknown name stays None and Fire then calls nothing.
	if (mAction == Action::None)
		mAction = ActionFor(action);
	mTag = Tag(triggerTag);
	if (atStart)
		Fire(transform().Position());
}

void ProximityScript::FixedUpdate()
{
	// With repeatTime at 0 or below, the first counted firing ends the search for good.
	if (atStart || (mFirings > 0 && repeatTime <= 0.0f))
		return;
	// The cooldown runs down even while the hero's run is off, as it comes before that check. The
	// step that brings it to 0 or below goes on to search: 0.05 at 0.02 s steps leaves 0.03, 0.01,
	// then -0.01, so the third step can fire again.
	if (mCooldown > 0.0f)
	{
		mCooldown -= world().time().DeltaTime();
		if (mCooldown > 0.0f)
			return;
	}
	if (onlyInPlay)
	{
		if (!HeroRunIsOn(FindAgainWhileEmpty(mHero, scene(), tags::Ball()), mHeroKept, scene().Slots()))
			return;
	}
	const Vec3 own = transform().Position();
	const GameObject* nearest = nullptr;
	// Starting at reach makes the limit inclusive and lets one comparison serve both range and
	// nearest. On a tie the later visited object wins: with reach 3 and distances 2.5, 4 and 2.5,
	// the third is taken.
	float best = reach;
	scene().ForEachWithTag(mTag, [&](const GameObject& o) {
		if (o.IsDestroyed())
			return;
		const float d = HorizontalDistance(own, o.transform().Position());
		if (d <= best)
		{
			best = d;
			nearest = &o;
		}
	});
	if (nearest == nullptr)
		return;
	// Fired after the walk over the tagged objects has ended, so the action cannot change the
	// scene in the middle of it.
	Fire(nearest->transform().Position());
	mCooldown = repeatTime;
}

void ProximityScript::Fire(const Vec3& toucher)
{
	GameObject* piece = target == nullptr ? &gameObject() : target.Get();
	if (piece == nullptr)
		return;
	// Counted once a piece exists, even if it lacks the component. A missing piece returns above
	// uncounted, so a cue that fires once keeps trying on later steps.
	++mFirings;
	switch (mAction)
	{
	case Action::Hatch:
		if (EggScript* egg = piece->GetComponent<EggScript>())
			egg->CreateUnit();
		break;
	case Action::Build:
		if (CreationScript* spot = piece->GetComponent<CreationScript>())
			spot->Build();
		break;
	case Action::Hit:
		// A pig takes precedence when the piece carries both components, and only the pig is told
		// where the hit came from. An obstacle is hit only while its isAlive flag is set.
		if (PigScript* pig = piece->GetComponent<PigScript>())
			pig->LoseHP(damage, toucher);
		else if (CreatedObstacleScript* obstacle = piece->GetComponent<CreatedObstacleScript>())
			if (obstacle->isAlive)
				obstacle->LoseHP(damage);
		break;
	case Action::Jump:
		if (PigScript* pig = piece->GetComponent<PigScript>())
			pig->DoJump();
		break;
	case Action::InitClient:
		if (ClientScript* client = piece->GetComponent<ClientScript>())
			client->InitClient();
		break;
	case Action::BuildWall:
		if (GenerationScript* wall = piece->GetComponent<GenerationScript>())
			wall->CreateRoad();
		break;
	case Action::Divide:
		if (CurvesScript* curves = piece->GetComponent<CurvesScript>())
			curves->PlayDivide();
		break;
	case Action::Collect:
		if (CurvesScript* curves = piece->GetComponent<CurvesScript>())
			curves->PlayCollect();
		break;
	case Action::Show:
		piece->SetActive(true);
		break;
	case Action::None:
		break;
	}
}

} // namespace lineup
