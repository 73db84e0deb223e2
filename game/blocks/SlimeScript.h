#pragma once
// A blob on a destructible block that copies itself into free neighbouring cells over time.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

/// Next to an ObjectScript and a Rigidbody on the same object. While that block is alive, every
/// `duplicationTime` seconds of physics steps the blob tries the eight cells around it, `realSize`
/// apart in x and z: a cell is taken when the registry's `cubesList` (GlobalScript on the object
/// tagged "Global") holds an object within the cell size minus 0.001 on all three axes, and it needs
/// ground found by a line from 0.5 above the cell down to `realSize`.y below it. Each free cell gets
/// a clone of the blob (same parent, no rotation), entered in `cubesList`, whose body may then move
/// only vertically. The blob itself is never entered. It is removed once it has fallen to a height of
/// -15 or lower.
///
/// Content contract (checked at load): every component of `realSize` above 0.001, an ObjectScript and
/// a Rigidbody on the blob's object; at run time the registry object.
class SlimeScript : public Component
{
public:
	/// Height at or below which a blob leaves the level, scene units.
	static constexpr float kFallOutHeight = -15.0f;
	/// Margin taken off the cell size when a listed object is tested against a cell.
	static constexpr float kCellMargin = 0.001f;

	/// Cell size: x and z spacing of the grid; y is the ground probe's depth and the height tolerance.
	Vec3 realSize{1.0f};
	/// Interval between duplications, seconds; 0 or less duplicates in every step.
	float duplicationTime = 10.0f;
private:
	float duplicationTimer = 0.0f;
	Vec3 tempPos{0.0f};
	ObjectRef globalObject;
	bool isExists = false;
	/// `realSize` as it was at creation; every test uses it.
	Vec3 lS{0.0f};

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;

	/// Cells of the blob's grid (through its own place, `realSize` apart) that lie over a box of
	/// ground (tag "Ground"): the most blobs of its field, each cell holding one. Boxes that overlap
	/// count their shared cells twice.
	size_t FieldCells() const;

	/// Restarts the interval and copies the blob into each free neighbouring cell with ground, in the
	/// order (-1,-1), (-1,0), (-1,1), (0,-1), (0,1), (1,-1), (1,0), (1,1) of (x, z) cell steps.
	void Duplicate();

	float DuplicationTimer() const { return duplicationTimer; }
};

} // namespace lineup
