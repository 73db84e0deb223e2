#pragma once
// A level cue: calls one operation of a level piece when something comes near, or at the start.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tag.h"
#include "game/common/HeroRun.h"

#include <string>

namespace lineup {

/// The level pieces' public operations that nothing in the game calls (hatching, building, damage,
/// hops, client pictures, brick walls, scale pulses) are wired up in content with this component, as
/// are pieces that wait hidden.
///
/// Each physics step while the hero's run is on (always, with `onlyInPlay` off) it looks for an
/// active object tagged `triggerTag` within `reach` (horizontal distance) of its own object; the
/// nearest one found sets off `action` on the piece on `target`. It fires once, or with `repeatTime`
/// above 0 again every `repeatTime` seconds while something is within reach. With `atStart` it
/// fires once before the level's first frame instead, whatever the game state, with its own position
/// as the toucher's.
///
/// Actions and the component `target` (empty: this object) must carry:
///   "Hatch"      EggScript.CreateUnit
///   "Build"      CreationScript.Build
///   "Hit"        PigScript.LoseHP(damage, toucher position) or, on a standing obstacle,
///                CreatedObstacleScript.LoseHP(damage)
///   "Jump"       PigScript.DoJump
///   "InitClient" ClientScript.InitClient
///   "BuildWall"  GenerationScript.CreateRoad (with `atStart` only: it destroys the previous wall at
///                once, which must not happen while other components are being stepped)
///   "Divide"     CurvesScript.PlayDivide
///   "Collect"    CurvesScript.PlayCollect
///   "Show"       activates `target` (which must not be this object): things that wait hidden until the
///                run starts or the hero comes near
///
/// Content contract (checked at load): a known action, its component on the target, a tag listed in
/// the project, `reach` > 0 unless `atStart`.
class ProximityScript : public Component
{
public:
	enum class Action
	{
		None,
		Hatch,
		Build,
		Hit,
		Jump,
		InitClient,
		BuildWall,
		Divide,
		Collect,
		Show,
	};

	/// The operation to call (see above).
	std::string action;
	/// Object carrying the piece; empty means this object.
	ObjectRef target;
	/// Tag of the objects that set it off.
	std::string triggerTag = "Ball";
	/// Horizontal distance from this object within which a tagged object sets it off, scene units.
	float reach = 3.0f;
	/// Seconds between firings while something stays within reach; 0 or less fires once.
	float repeatTime = 0.0f;
	/// Damage of a "Hit".
	int damage = 1;
	/// Fire once before the first frame instead of on approach.
	bool atStart = false;
	/// Act only while the hero's run is on.
	bool onlyInPlay = true;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Start() override;
	void FixedUpdate() override;

	/// Sets the action off now, with `toucher` (a world position) as where the hit came from.
	void Fire(const Vec3& toucher);

	Action ParsedAction() const { return mAction; }
	/// Times the action went off.
	int Firings() const { return mFirings; }

	/// The action of a name, or None.
	static Action ActionFor(const std::string& name);

private:
	Action mAction = Action::None;
	Tag mTag;
	ObjectRef mHero;
	KeptHero mHeroKept;
	float mCooldown = 0.0f;
	int mFirings = 0;
};

} // namespace lineup
