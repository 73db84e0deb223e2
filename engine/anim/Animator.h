#pragma once
// Animation state machine of one object: named parameters and a state graph the renderer poses by.
#include "engine/anim/AnimatorController.h"
#include "engine/content/EventCall.h"
#include "engine/core/Component.h"
#include "engine/core/FrameClock.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lineup {

/// Parameters are declared by the controller. Setting or reading a name the controller does not
/// declare (or declares with another kind) writes one log line per name and animator, and is
/// otherwise ignored: a getter then answers false / 0. Transitions are evaluated each Update, after
/// the frame time is added to the time in state; at most one is taken per frame.
///
/// While no transition can be taken whatever the time in state (none leaves the state with its
/// conditions holding), an Update would only add the frame time: the animator rests its Update and
/// the world counts the frames for it (World::RestClock). The time in state is then caught up,
/// adding the same frame times one by one, whenever it is read, a value changes, or the animator
/// stops being active; an animator without a controller or states rests until it gets one.
class Animator : public Component
{
	// What every frame's Update reads, first, on the line after the component's own.
	int mState = -1;
	float mStateTime = 0.0f;
	/// The time in state below which no transition can be taken (AnimatorController::
	/// EarliestTransition) for the state and values it was worked out from; stale once either changed.
	float mQuietUntil = 0.0f;
	bool mQuietKnown = false;
	FrameClock mClock; ///< resting: the frames whose time mStateTime still lacks
	std::shared_ptr<const AnimatorController> mController;

public:
	/// Controller asset: content/assets/animators/<controller>.json; "" for none (every parameter
	/// name is then missing).
	std::string controller;
	/// Animation events: "enter State: call" or "exit State: call" (EventCall), e.g.
	/// "enter Jump: MainScript.PlaySound 2". They run in Update, when a transition leaves or enters
	/// the state: the exits of the old state first, then the enters of the new one, each in entry
	/// order. The entry state is never entered by an event.
	std::vector<std::string> events;

	/// Called when a parameter's value changes (not when it is set to the value it has), with the
	/// new value as a JSON bool or number. The headless runner traces UI parameters through it.
	std::function<void(const std::string& param, const nlohmann::json& value)> onParameterChanged;

	void SetBool(std::string_view name, bool value);
	bool GetBool(std::string_view name) const;
	void SetInteger(std::string_view name, int value);
	int GetInteger(std::string_view name) const;
	void SetFloat(std::string_view name, float value);
	float GetFloat(std::string_view name) const;
	/// Declared with any kind; never logs.
	bool HasParameter(std::string_view name) const;

	/// Name of the current state; "" when the controller has no states.
	const std::string& CurrentState() const;
	/// Seconds of game time (scaled frame time) since the current state was entered.
	float StateTime() const
	{
		if (mClock.Resting())
			const_cast<Animator*>(this)->CatchUp();
		return mStateTime;
	}

	/// Replaces the controller (code-built objects and tests); parameters go back to their initial
	/// values and the state to the entry state. May be null.
	void SetController(std::shared_ptr<const AnimatorController> compiled);
	const AnimatorController* Controller() const { return mController.get(); }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Update() override;
	void OnDisable() override;
	~Animator() override;

private:
	/// Adds the frame time of each Update pass that reached it while it rested and is not counted yet.
	void CatchUp();
	/// Back in the Update pass, with the time in state caught up.
	void WakeUp();
	/// Index of `name` if declared with `kind`, else -1 after reporting it (once per name).
	int Resolve(std::string_view name, AnimatorParamKind kind) const;
	void Write(int index, AnimatorValue value);

	struct StateEvent
	{
		int state = 0;
		bool enter = true;
		EventCall call;
	};
	void FireStateEvents(int state, bool enter);

	std::shared_ptr<const std::vector<StateEvent>> mEvents;
	std::vector<AnimatorValue, PoolAllocator<AnimatorValue>> mValues; ///< in the block pool: animators come and go with units made in play
	mutable std::vector<std::string> mReported; ///< names already logged as missing
};

} // namespace lineup
