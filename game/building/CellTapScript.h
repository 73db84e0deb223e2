#pragma once
// A level piece of the grid levels: a press on a block breaks it, and markers show the cheapest way
// the cell map finds from the hero's cell to its last row.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tag.h"

#include <vector>

namespace lineup {

class MapCreationScript;

/// While a run is on, the frame in which the pointer goes down casts a ray from the main camera
/// (tag "MainCamera") through the pointer, against `tapMask`. The first block hit (an ObjectScript
/// on the hit collider's object or an ancestor) that is still alive breaks: through the map's
/// RemoveIndex when it is one of the map's cubes (with the map's ripple), else by its SetDestroy(0).
/// The press still reaches the hero as well, so a tap breaks a block and then aims and launches.
///
/// The way: FindThePath from the cell under the hero (clamped to the field) to the field's last row,
/// with `borders` columns tried on each side, shown as one `pathMarker` per cell at `markerHeight`
/// above its centre. It is found again before the first frame, after every break, and whenever the
/// hero enters another cell; markers beyond the way are hidden, and none show when there is no way.
///
/// `mapObject` and `pathMarker` may be empty: taps then break blocks by SetDestroy and no way is
/// shown.
class CellTapScript : public Component
{
public:
	/// The object carrying the MapCreationScript; may be empty.
	ObjectRef mapObject;
	/// Template of one marker of the way (made as children of this object); may be empty.
	TemplateRef pathMarker;
	/// World height of the markers above the cells' centres, scene units.
	float markerHeight = 1.05f;
	/// Columns tried on each side of the hero's column (FindThePath's `borders`), >= 0.
	int borders = 1;
	/// Layers a tap's ray can hit.
	LayerMask tapMask = LayerMask::All();
	/// Longest tap ray, scene units.
	float tapDistance = 200.0f;
private:
	ObjectRef playerObject;
	ObjectRef cameraObject;
	std::vector<ObjectRef> markers;
	std::vector<int> shownWay;
	int heroCell = -1;
	/// Cubes taken by taps so far.
	int brokenCubes = 0;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Start() override;
	void Update() override;

	/// Breaks the live block under screen pixel `pixels` (see the class comment); returns the number
	/// of cubes taken (0 when the ray hits no live block).
	int TapAt(const Vec2& pixels);
	/// Finds the way from the hero's cell again and places the markers.
	void ShowWay();

	/// Cells of the way shown, goal first; empty when none is shown.
	const std::vector<int>& ShownWay() const { return shownWay; }
	int BrokenCubes() const { return brokenCubes; }

private:
	MapCreationScript* Map() const;
};

} // namespace lineup
