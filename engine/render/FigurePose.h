#pragma once
// The pose of a figure (a SkinnedMeshRenderer) for its animator's state.
#include "engine/core/Math.h"
#include "engine/media/MeshRenderer.h"

#include <array>
#include <string_view>

namespace lineup {

/// A figure is drawn as six primitive parts, posed in figure units (feet at the origin, facing +z,
/// kHeight tall) and then fitted (Fit) into the volume the renderer's mesh would fill, so content
/// places and sizes a figure exactly as it would that primitive. The body uses the renderer's mesh;
/// head, legs and arms are fixed shapes.
class FigurePose
{
public:
	enum class Action
	{
		Idle,
		Run,
		Jump,
		Fight,
		Dead,
		Win,
	};

	struct Part
	{
		MeshShape shape = MeshShape::Capsule;
		Mat4 local{1.0f};
		/// Shade against the renderer's colour: > 0 mixes toward white, < 0 toward black (-1..1).
		float shade = 0.0f;
	};
	using Parts = std::array<Part, 6>;

	/// Height of a posed figure in figure units.
	static constexpr float kHeight = 1.9f;

	/// The action an animator state shows, by the state's name: "Run", "Jump", "Fight", "Dead" (or
	/// "Death", "Die"), "Win" (or "Victory"); any other name, and no animator, is Idle.
	static Action ActionOfState(std::string_view stateName);

	/// The parts posed for `action`, `seconds` (game time) after the state was entered: running bobs
	/// and swings the limbs, fighting leans in and punches, death falls on the back over 0.45 s and
	/// stays down, winning jumps with the arms up.
	static Parts Pose(Action action, float seconds, MeshShape bodyShape);

	/// From figure units into the body mesh's own units: the figure stands in the mesh's height (a
	/// capsule's or cylinder's y -1..1, a box's, sphere's or plane's -0.5..0.5), feet at the bottom.
	static Mat4 Fit(MeshShape bodyShape);
	/// Where the figure's feet are, in the body mesh's units.
	static float FeetHeight(MeshShape bodyShape);

	/// A shaded copy of `color` (alpha kept); see Part::shade.
	static Color Shade(const Color& color, float shade);
};

} // namespace lineup
