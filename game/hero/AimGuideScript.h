#pragma once
// Shows, while the hero stands and the player aims, where a release would send it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <vector>

namespace lineup {

class MainScript;
class MeshRenderer;

/// On a child of the player object. After each frame's work it asks the hero's launch sweep
/// (MainScript::SweepForLaunch) what a release along the current aim would find and draws it:
/// `line` stretched along the aim on the ground, up to the person the hero would run to, or
/// `missLength` long when the release would start a free run; `ring` under that person. The line
/// and ring take `reachColor`, or `dangerColor` when the person would end the hero (a stronger
/// number in numbers mode) or is the boss, or `missColor` on a free run. Both are hidden while no
/// release would launch (before play, while running or turning, once the hero is dead or the level
/// is over), and the renderers under the hero's aim arrow are hidden once the hero is dead or the
/// level is over. It only moves, colours and shows its own renderers: nothing of the hero changes.
class AimGuideScript : public Component
{
public:
	/// A renderer (a box) stretched along the aim; its local x and y scales are kept as width and
	/// thickness.
	ObjectRef line;
	/// A renderer placed under the person the release would reach.
	ObjectRef ring;
	/// Length of the line on a free run, scene units; > 0.
	float missLength = 8.0f;
	/// Height of the line above the hero's feet, so it shows over the ground.
	float lift = 0.06f;
	/// Gap between the hero's feet and the start of the line, scene units; >= 0.
	float startGap = 0.6f;
	/// Relative size change of the ring's pulse, and its rate in pulses per second.
	float ringPulse = 0.12f;
	float ringPulseRate = 1.5f;
	Color reachColor{0.35f, 0.95f, 0.45f, 0.85f};
	Color dangerColor{1.0f, 0.25f, 0.2f, 0.85f};
	Color missColor{1.0f, 1.0f, 1.0f, 0.55f};

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Start() override;
	void LateUpdate() override;

	/// What the guide showed in the last frame, for tests: the line's end on the ground, and the
	/// person the ring marks (null when none).
	bool IsShowing() const { return mShowing; }
	const Vec3& LineEnd() const { return mLineEnd; }
	GameObject* Marked() const { return mMarked.Get(); }

private:
	MainScript* Hero() const;
	void Show(bool lineOn, bool ringOn);

	Ref<MeshRenderer> mLineRenderer;
	Ref<MeshRenderer> mRingRenderer;
	std::vector<Ref<MeshRenderer>> mArrowRenderers;
	Vec3 mLineScale{1.0f};
	Vec3 mRingScale{1.0f};
	float mClock = 0.0f;
	bool mShowing = false;
	Vec3 mLineEnd{0.0f};
	ObjectRef mMarked;
};

} // namespace lineup
