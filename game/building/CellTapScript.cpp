/*
 * Turns a pointer press into a broken block and keeps markers on the cheapest way ahead of the
 * hero. Update drives both: TapAt casts the ray and breaks the block, and ShowWay asks the map for
 * the way and places the markers. heroCell links them, as ShowWay stores the cell it searched from
 * and Update searches again once the hero stands in another.
 */
#include "game/building/CellTapScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/blocks/ObjectScript.h"
#include "game/building/MapCreationScript.h"
#include "game/common/HeroRun.h"
#include "game/common/ScreenRay.h"
#include "game/common/Tags.h"
#include "game/common/TagLookup.h"

#include <algorithm>

namespace lineup {

void CellTapScript::Reflect(Fields& f)
{
	f("mapObject", mapObject);
	f("pathMarker", pathMarker);
	f("markerHeight", markerHeight);
	f("borders", borders);
	f("tapMask", tapMask);
	f("tapDistance", tapDistance);
	f.State("playerObject", playerObject);
	f.State("cameraObject", cameraObject);
	f.State("markers", markers);
	f.State("heroCell", heroCell);
	f.State("brokenCubes", brokenCubes);
}

void CellTapScript::OnLoaded(LoadErrors& errors)
{
	if (mapObject != nullptr && mapObject->GetComponent<MapCreationScript>() == nullptr)
		errors.AddField("mapObject", "\"" + mapObject->Name() + "\" carries no MapCreationScript");
	if (borders < 0)
		errors.AddField("borders", "must be 0 or more");
	// The negated comparison reports a NaN distance too.
	if (!(tapDistance > 0.0f))
		errors.AddField("tapDistance", "must be above 0");
}

MapCreationScript* CellTapScript::Map() const
{
	const GameObject* o = mapObject.Get();
	return o == nullptr ? nullptr : o->GetComponent<MapCreationScript>();
}

void CellTapScript::Start()
{
	playerObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
	cameraObject = ObjectRef(FindLiveWithTag(scene(), tags::MainCamera()));
	ShowWay();
}

void CellTapScript::Update()
{
	const GameObject* player = FindAgainWhileEmpty(playerObject, scene(), tags::Ball());
	// The tap goes first: after a break its ShowWay has refreshed heroCell, so the cell test below
	// need not search a second time in the same frame.
	if (HeroRunIsOn(player) && world().input().PointerWentDown())
		TapAt(world().input().PointerPosition());
	MapCreationScript* map = Map();
	if (map == nullptr || player == nullptr)
		return;
	if (map->GetCurrentCell(player->transform().Position()) != heroCell)
		ShowWay();
}

int CellTapScript::TapAt(const Vec2& pixels)
{
	const GameObject* camera = FindAgainWhileEmpty(cameraObject, scene(), tags::MainCamera());
	const Camera* lens = camera == nullptr ? nullptr : camera->GetComponent<Camera>();
	if (lens == nullptr)
		return 0;
	const ScreenView view{camera->transform().Position(), camera->transform().Rotation(), lens->fieldOfView, world().input().ScreenSize()};
	const std::optional<RaycastHit> hit = world().physics().Raycast(view.position, ScreenPointToRay(view, pixels), tapDistance, tapMask);
	if (!hit || hit->collider == nullptr)
		return 0;
	ObjectScript* block = nullptr;
	// The collider may sit on a child of the block, so the climb goes from the hit object up to
	// the nearest one carrying an ObjectScript.
	for (GameObject* o = &hit->collider->gameObject(); o != nullptr && block == nullptr; o = o->Parent())
		block = o->GetComponent<ObjectScript>();
	if (block == nullptr || !block->isAlive)
		return 0;

	int taken = 1;
	MapCreationScript* map = Map();
	const ObjectRef tapped(block->gameObject());
	// uniqueID is passed to the map only for a block in the map's own cube list. RemoveIndex gives
	// the number taken, while a block broken by SetDestroy counts as 1.
	if (map != nullptr && std::find(map->CubeObjects().begin(), map->CubeObjects().end(), tapped) != map->CubeObjects().end())
		taken = map->RemoveIndex(block->uniqueID);
	else
		block->SetDestroy(0.0f);
	brokenCubes += taken;
	ShowWay();
	return taken;
}

void CellTapScript::ShowWay()
{
	shownWay.clear();
	MapCreationScript* map = Map();
	if (map != nullptr && playerObject != nullptr)
	{
		heroCell = map->GetCurrentCell(playerObject->transform().Position());
		if (std::optional<std::vector<int>> way = map->FindThePath(heroCell, map->mapHeight - 1, borders))
			shownWay = std::move(*way);
	}
	// The markers are a pool that only grows. After a way of 7 cells, one of 4 places markers 0 to
	// 3 and hides 4 to 6.
	if (pathMarker)
		while (markers.size() < shownWay.size())
			markers.push_back(ObjectRef(scene().Instantiate(*pathMarker.tmpl, transform().Position(), kIdentityQuat, &gameObject())));
	for (size_t i = 0; i < markers.size(); ++i)
	{
		GameObject* marker = markers[i].Get();
		if (marker == nullptr)
			continue;
		const bool shown = i < shownWay.size();
		marker->SetActive(shown);
		// map is not null here: a marker is shown only for an entry of shownWay, which is filled
		// only when there is a map.
		if (shown)
			marker->transform().SetPosition(map->TransformCellToPosition(shownWay[i]) + Vec3(0.0f, markerHeight, 0.0f));
	}
}

} // namespace lineup
