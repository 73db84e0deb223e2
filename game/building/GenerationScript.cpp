/*
 * Builds a grid of scene objects from random draws. CreateRoad removes what its previous call
 * made, then turns one random number per cell into an outcome through CellFor and hands that to
 * MakeCell, which places the object. coinsList remembers what was made so that the next CreateRoad
 * can remove it, and mLastDraw keeps the outcomes row by row.
 */
#include "game/building/GenerationScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <string>

namespace lineup {

void GenerationScript::Reflect(Fields& f)
{
	f("objectPrefabs", objectPrefabs);
	f("bricks", bricks);
	f("centerTopBorder", centerTopBorder);
	f("rowNumber", rowNumber);
	f("columnNumber", columnNumber);
	f("brickWidth", brickWidth);
	f("brickHeight", brickHeight);
	f("holeChance", holeChance);
	f("objectChances", objectChances);
	f("parentObject", parentObject);
	f.State("coinsList", coinsList);
}

void GenerationScript::OnLoaded(LoadErrors& errors)
{
	if (holeChance < 0.0f)
		errors.AddField("holeChance", "a chance must not be negative");
	for (size_t k = 0; k < objectChances.size(); ++k)
	{
		const std::string field = "objectChances[" + std::to_string(k) + "]";
		// A kind with chance 0 may lack a template: its band has no width, so CellFor cannot
		// return it.
		if (objectChances[k] < 0.0f)
			errors.AddField(field, "a chance must not be negative");
		else if (objectChances[k] > 0.0f && (k >= objectPrefabs.size() || !objectPrefabs[k]))
			errors.AddField(field, "kind " + std::to_string(k) + " can be drawn but objectPrefabs has no template for it");
	}
}

int GenerationScript::CellFor(float r) const
{
	if (r <= holeChance)
		return kHole;
	// With holeChance 0.5 and objectChances 10 and 20 the bands end at 0.5, 10.5 and 30.5: a draw
	// of 10.5 is kind 0, 11 is kind 1 and 31 falls through to kNoKind.
	float band = holeChance;
	for (size_t k = 0; k < objectChances.size(); ++k)
	{
		band += objectChances[k];
		if (r <= band)
			return static_cast<int>(k);
	}
	return kNoKind;
}

void GenerationScript::CreateRoad()
{
	for (size_t i = coinsList.size(); i-- > 0;)
		if (GameObject* o = coinsList[i].Get())
			scene().DestroyImmediate(*o);
	coinsList.clear();
	mLastDraw.clear();
	for (int i = 0; i < rowNumber; ++i)
		for (int j = 0; j < columnNumber; ++j)
		{
			const int cell = CellFor(world().random().Range(0.0f, 100.0f));
			mLastDraw.push_back(cell);
			MakeCell(i, j, cell);
		}
}

void GenerationScript::MakeCell(int row, int column, int cell)
{
	if (cell == kHole)
		return;
	GameObject* parent = parentObject.Get();
	// With 4 columns of width 3, column 0 lies (0 - 1.5) * 3 = -4.5 from the centre and column 3
	// lies at +4.5.
	const Vec3 local = centerTopBorder +
		Vec3((static_cast<float>(column) - static_cast<float>(columnNumber - 1) * 0.5f) * brickWidth, -static_cast<float>(row) * brickHeight, 0.0f);
	const Vec3 at = parent == nullptr ? local : parent->transform().TransformPoint(local);
	const Quat rotation = parent == nullptr ? kIdentityQuat : parent->transform().Rotation();
	if (cell >= 0)
	{
		if (static_cast<size_t>(cell) >= objectPrefabs.size() || !objectPrefabs[static_cast<size_t>(cell)])
			return;
		GameObject& made = scene().Instantiate(*objectPrefabs[static_cast<size_t>(cell)].tmpl, at, rotation, parent);
		coinsList.push_back(ObjectRef(made));
		return;
	}
	if (bricks.empty())
		return;
	// The patterns run on across row ends: with 3 bricks and 100 columns, row 1 starts at 100 % 3
	// = brick 1.
	const size_t index = (static_cast<size_t>(row) * static_cast<size_t>(columnNumber) + static_cast<size_t>(column)) % bricks.size();
	const GameObject* pattern = bricks[index].Get();
	if (pattern == nullptr)
		return;
	GameObject& made = scene().Clone(*pattern, at, rotation, parent);
	made.SetActive(true);
	coinsList.push_back(ObjectRef(made));
}

} // namespace lineup
