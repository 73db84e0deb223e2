/*
 * Dresses a route once at its start and takes the main road object away again when the route goes.
 * The load check and Start find the dressing component through the same helper, so they agree on
 * what an empty reference means.
 */
#include "game/building/RouteScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "game/building/CoinsCreationScript.h"

namespace lineup {

namespace {

CoinsCreationScript* DressingOf(const ObjectRef& dressing, const GameObject& own)
{
	const GameObject* o = dressing == nullptr ? &own : dressing.Get();
	return o->GetComponent<CoinsCreationScript>();
}

} // namespace

void RouteScript::Reflect(Fields& f)
{
	f("routeVertices", routeVertices);
	f("routeNavPoints", routeNavPoints);
	f("humanPositions", humanPositions);
	f("dressingObject", dressingObject);
}

void RouteScript::OnLoaded(LoadErrors& errors)
{
	if (DressingOf(dressingObject, gameObject()) == nullptr)
		errors.AddField("dressingObject", "the dressing object (empty: this one) carries no CoinsCreationScript");
}

void RouteScript::Start()
{
	CoinsCreationScript* dressing = DressingOf(dressingObject, gameObject());
	if (dressing == nullptr)
		return;
	dressing->CreateCoins(routeVertices, routeNavPoints);
	// Coins come first and need no road. The road is kept as a reference, not a pointer, so
	// OnDestroy finds nothing to remove when none was made or it is already gone.
	mRoad = ObjectRef(dressing->CreateRoad(routeNavPoints));
	if (!humanPositions.empty())
		dressing->CreateHumans(routeNavPoints, humanPositions);
}

void RouteScript::OnDestroy()
{
	if (GameObject* road = mRoad.Get())
		scene().Destroy(*road);
}

} // namespace lineup
