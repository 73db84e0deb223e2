/*
 * Drives one object's animation states: values are written by name, Update adds the frame time and
 * asks the controller for a transition, and the events of the states left and entered run after
 * the switch. The compiled controller and the event list are shared and immutable, while values,
 * state and time belong to each animator. Update remembers the time before which no transition can
 * be taken and skips the controller until then. If that time is infinite the animator rests, so
 * code that uses the time in state has to call CatchUp first.
 */
#include "engine/anim/Animator.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace lineup {

namespace {
const std::string kNoState;
} // namespace

void Animator::Reflect(Fields& f)
{
	// The fields are read through what this lists: the time in state is caught up first.
	if (mClock.Resting())
		CatchUp();
	f("controller", controller);
	f("events", events);
	f.State("stateTime", mStateTime);
}

// Compiles the controller, then resolves each event against its states, so the controller has to
// be set first. A bad event entry is reported and left out, and the entries around it are kept.
void Animator::OnLoaded(LoadErrors& errors)
{
	mEvents.reset();
	if (controller.empty())
	{
		SetController(nullptr);
		if (!events.empty())
			errors.AddField("events", "animation events need a controller");
		return;
	}
	if (errors.library == nullptr)
	{
		errors.AddField("controller", "an animator controller needs the content library");
		return;
	}
	TemplateLibrary& library = *errors.library;
	const std::string asset = "animators/" + controller;
	// Parse errors are gathered apart so they can be filed under this component's "controller"
	// field with the asset path in front, as in "assets/animators/hero.json: entry: ...".
	LoadErrors local;
	std::shared_ptr<const AnimatorController> compiled = library.Derived<AnimatorController>("anim/controller:" + controller, [&] {
		const nlohmann::json* doc = library.Asset(asset, local);
		return doc == nullptr ? nullptr : AnimatorController::Parse(*doc, local);
	});
	for (const LoadError& e : local.List())
		errors.AddField("controller", "assets/" + asset + ".json: " + (e.field.empty() ? "" : e.field + ": ") + e.message);
	SetController(std::move(compiled));
	if (events.empty())
		return;
	auto list = std::make_shared<std::vector<StateEvent>>();
	for (size_t i = 0; i < events.size(); ++i)
	{
		const std::string field = "events[" + std::to_string(i) + "]";
		std::string_view when, call;
		const bool split = SplitHookEntry(events[i], when, call);
		const bool enter = split && when.starts_with("enter ");
		if (!split || (!enter && !when.starts_with("exit ")))
		{
			errors.AddField(field, "expected \"enter State: Operation [argument]\" or \"exit State: ...\"");
			continue;
		}
		StateEvent e;
		e.enter = enter;
		// Skips "enter " (6 characters) or "exit " (5): "enter Jump" leaves "Jump".
		std::string_view state = when.substr(enter ? 6 : 5);
		while (!state.empty() && state.front() == ' ')
			state.remove_prefix(1);
		e.state = mController == nullptr ? -1 : mController->FindState(state);
		if (e.state < 0)
		{
			errors.AddField(field, "no state \"" + std::string(state) + "\" in controller \"" + controller + "\"");
			continue;
		}
		std::string error;
		if (!ParseEventCall(call, library.Registry(), gameObject(), e.call, error))
		{
			errors.AddField(field, error);
			continue;
		}
		list->push_back(std::move(e));
	}
	mEvents = std::move(list);
}

void Animator::FireStateEvents(int state, bool enter)
{
	// This copy keeps the list alive if a call replaces mEvents while the loop runs.
	const std::shared_ptr<const std::vector<StateEvent>> list = mEvents;
	for (const StateEvent& e : *list)
		if (e.state == state && e.enter == enter && !IsDestroyed())
			e.call.Run(*this);
}

void Animator::OnCloned(const Component& source)
{
	SetController(static_cast<const Animator&>(source).mController);
	mEvents = static_cast<const Animator&>(source).mEvents;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> compiled)
{
	// Ends any rest taken under the old controller, and brings Update back for an animator that
	// had none.
	WakeUp();
	mController = std::move(compiled);
	mValues.clear();
	mState = -1;
	mStateTime = 0.0f;
	mQuietKnown = false;
	if (mController == nullptr)
		return;
	// Kept in the order of Parameters(), so one index from Resolve fits both lists.
	mValues.reserve(mController->Parameters().size());
	for (const AnimatorParam& p : mController->Parameters())
		mValues.push_back(p.initial);
	mState = mController->EntryState();
}

const std::string& Animator::CurrentState() const
{
	if (mController == nullptr || mState < 0)
		return kNoState;
	return mController->States()[static_cast<size_t>(mState)];
}

bool Animator::HasParameter(std::string_view name) const
{
	return mController != nullptr && mController->FindParameter(name) >= 0;
}

int Animator::Resolve(std::string_view name, AnimatorParamKind kind) const
{
	const int index = mController == nullptr ? -1 : mController->FindParameter(name);
	const AnimatorParam* p = index < 0 ? nullptr : &mController->Parameters()[static_cast<size_t>(index)];
	if (p != nullptr && p->kind == kind)
		return index;
	if (std::find(mReported.begin(), mReported.end(), name) != mReported.end())
		return -1;
	mReported.emplace_back(name);
	std::string line = "Animator on \"" + gameObject().Name() + "\": ";
	if (p == nullptr)
		line += std::string("no ") + AnimatorParamKindName(kind) + " parameter \"" + std::string(name) + "\"" + (controller.empty() ? " (no controller)" : " in controller \"" + controller + "\"");
	else
		line += "parameter \"" + std::string(name) + "\" is a " + AnimatorParamKindName(p->kind) + ", not a " + AnimatorParamKindName(kind);
	if (gameObject().scene().IsLive())
		world().Log(line);
	return -1;
}

void Animator::Write(int index, AnimatorValue value)
{
	AnimatorValue& slot = mValues[static_cast<size_t>(index)];
	// Setting the same value each frame leaves the quiet time valid, does not end a rest and calls
	// nobody.
	if (slot == value)
		return;
	slot = value;
	mQuietKnown = false;
	WakeUp();
	if (!onParameterChanged)
		return;
	const AnimatorParam& p = mController->Parameters()[static_cast<size_t>(index)];
	switch (p.kind)
	{
	case AnimatorParamKind::Bool: onParameterChanged(p.name, nlohmann::json(value.i != 0)); break;
	case AnimatorParamKind::Int: onParameterChanged(p.name, nlohmann::json(value.i)); break;
	case AnimatorParamKind::Float: onParameterChanged(p.name, nlohmann::json(value.f)); break;
	}
}

void Animator::SetBool(std::string_view name, bool value)
{
	const int index = Resolve(name, AnimatorParamKind::Bool);
	if (index >= 0)
		Write(index, {0.0f, value ? 1 : 0});
}

bool Animator::GetBool(std::string_view name) const
{
	const int index = Resolve(name, AnimatorParamKind::Bool);
	return index >= 0 && mValues[static_cast<size_t>(index)].i != 0;
}

void Animator::SetInteger(std::string_view name, int value)
{
	const int index = Resolve(name, AnimatorParamKind::Int);
	if (index >= 0)
		Write(index, {0.0f, value});
}

int Animator::GetInteger(std::string_view name) const
{
	const int index = Resolve(name, AnimatorParamKind::Int);
	return index < 0 ? 0 : mValues[static_cast<size_t>(index)].i;
}

void Animator::SetFloat(std::string_view name, float value)
{
	const int index = Resolve(name, AnimatorParamKind::Float);
	if (index >= 0)
		Write(index, {value, 0});
}

float Animator::GetFloat(std::string_view name) const
{
	const int index = Resolve(name, AnimatorParamKind::Float);
	return index < 0 ? 0.0f : mValues[static_cast<size_t>(index)].f;
}

void Animator::CatchUp()
{
	const World& w = world();
	// The counters are subtracted modulo 2^32, so the difference survives a wrap. With 100 counted
	// and 103 passes, 3 frames are owed.
	uint32_t owed = w.UpdatePassesAt(*this) - mClock.counted;
	mClock.counted += owed;
	const float dt = w.RestingFrameTime();
	float t = mStateTime;
	// As the passes would have added it, one frame at a time; once the time no longer grows by a
	// frame it stays.
	for (; owed > 0; --owed)
	{
		// With frames of 1/60 s the sum stops growing at 524288 s, where neighbouring floats are
		// 0.0625 apart and the step is rounded away.
		const float next = t + dt;
		if (next == t)
			break;
		t = next;
	}
	mStateTime = t;
}

void Animator::WakeUp()
{
	if (mClock.Resting())
	{
		// Caught up while the clock still rests: once it is awake, StateTime no longer calls
		// CatchUp and the owed frames would be lost.
		CatchUp();
		world().WakeClock(mClock);
	}
	// Outside the check because an animator without a controller or state rests its Update with no
	// clock.
	WakeHooks(kHookUpdate);
}

void Animator::OnDisable()
{
	// Inactive, the passes would not call it: it stops counting frames.
	WakeUp();
}

Animator::~Animator()
{
	// RestClock handed the world this clock and object, so they have to be withdrawn before the
	// memory goes.
	if (mClock.Resting())
		world().WakeClock(mClock);
}

void Animator::Update()
{
	if (mController == nullptr || mState < 0)
	{
		// Nothing to do until SetController.
		RestHooks(kHookUpdate);
		return;
	}
	// Called while resting (by hand): the time owed comes first.
	if (mClock.Resting())
	{
		CatchUp();
		world().WakeClock(mClock);
	}
	mStateTime += world().time().DeltaTime();
	// Most animators sit in one state with the same values for many frames (a standing person):
	// until the time in state reaches the least wait of a transition whose conditions hold, none
	// can be taken, and the transitions are not read.
	if (!mQuietKnown)
	{
		// If the transitions whose conditions hold wait 0.5 s and 2 s, this is 0.5, and until then
		// each Update ends at the comparison below.
		mQuietUntil = mController->EarliestTransition(mState, mValues);
		mQuietKnown = true;
	}
	if (mStateTime < mQuietUntil)
	{
		// No wait is long enough under the present values, so Update rests; Write and
		// SetController, which change them, both call WakeUp.
		if (mQuietUntil == std::numeric_limits<float>::infinity())
		{
			RestHooks(kHookUpdate);
			world().RestClock(mClock, *this, [](Component& c) { static_cast<Animator&>(c).CatchUp(); });
		}
		return;
	}
	const int t = mController->Choose(mState, mStateTime, mValues);
	if (t < 0)
		return;
	const int from = mState;
	// State, time and quiet mark all change before an event runs, so even an exit call that asks
	// for CurrentState gets the new state. Time past the wait is dropped: a 0.5 s wait met at 0.51
	// s starts the next state at 0.
	mState = mController->Transitions()[static_cast<size_t>(t)].to;
	mStateTime = 0.0f;
	mQuietKnown = false;
	if (mEvents != nullptr)
	{
		FireStateEvents(from, false);
		FireStateEvents(mState, true);
	}
}

} // namespace lineup
