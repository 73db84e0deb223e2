#pragma once
// A compiled animation state machine: parameters, states and transitions on parameter conditions.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lineup {

class LoadErrors;

enum class AnimatorParamKind
{
	Bool,
	Int,
	Float,
};

const char* AnimatorParamKindName(AnimatorParamKind kind);

/// One parameter's value. Float parameters use `f`; Int parameters `i`; Bool parameters `i` as 0 or 1.
struct AnimatorValue
{
	float f = 0.0f;
	int i = 0;
	bool operator==(const AnimatorValue&) const = default;
};

struct AnimatorParam
{
	std::string name;
	AnimatorParamKind kind = AnimatorParamKind::Bool;
	AnimatorValue initial;
};

enum class AnimatorCompare
{
	Greater,
	Less,
	GreaterEqual,
	LessEqual,
	Equal,
	NotEqual,
};

/// `parameter op threshold`; a Bool parameter reads as 0 or 1 and only compares with == and !=.
struct AnimatorCondition
{
	int param = 0;
	AnimatorCompare op = AnimatorCompare::Equal;
	double threshold = 0.0;
};

struct AnimatorTransition
{
	static constexpr int kAny = -1;
	int from = kAny; ///< state index, or kAny: from every state except `to` itself
	int to = 0;
	/// Seconds the current state must have lasted; 0 for none.
	float after = 0.0f;
	/// All must hold; none means the transition is taken as soon as `after` has passed.
	std::vector<AnimatorCondition> when;
};

/// Read once from JSON and shared (const) by every Animator that uses it. The JSON form:
///   {
///     "parameters": {"PosY": "float", "isDead": "bool", "isRandom": {"type": "int", "default": 0}},
///     "states": ["Idle", "Run", "Dead"],
///     "entry": "Idle",
///     "transitions": [
///       {"from": "Idle", "to": "Run", "when": [["PosY", ">", 0.5]]},
///       {"from": "Any", "to": "Dead", "when": [["isDead", "==", true]]},
///       {"from": "Hit", "to": "Idle", "after": 0.4}
///     ]
///   }
/// A parameter is a kind name ("bool", "int", "float") or {"type", "default"}. A condition is
/// [name, op, value] with op one of > < >= <= == !=, or [name] for a bool that is true. "entry" is
/// optional (the first state). States and transitions may be left out (a parameter set only).
class AnimatorController
{
public:
	/// Compiles `doc`; every problem goes to `errors` (field = the JSON path inside the controller,
	/// "transitions[2].when[0]"), and then the result is null.
	static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& doc, LoadErrors& errors);

	const std::vector<AnimatorParam>& Parameters() const { return mParams; }
	/// Index of a parameter, or -1. Linear over a handful of names; allocation-free.
	int FindParameter(std::string_view name) const;
	const std::vector<std::string>& States() const { return mStates; }
	int FindState(std::string_view name) const;
	/// The state an animator starts in; -1 when there are no states.
	int EntryState() const { return mEntry; }
	const std::vector<AnimatorTransition>& Transitions() const { return mTransitions; }

	/// The transition to take from `state` after `stateTime` seconds in it, or -1. "Any" transitions
	/// are tried first, then the state's own, each group in file order; the first that holds wins.
	int Choose(int state, float stateTime, std::span<const AnimatorValue> values) const;
	/// The least time in `state` from which Choose can take a transition with these values: the
	/// least `after` of the transitions that may leave `state` and whose conditions hold; infinity
	/// when none holds, minus infinity when such an `after` is not a number. Below it, Choose takes
	/// none, so an animator whose values and state stay the same need not ask again until then.
	float EarliestTransition(int state, std::span<const AnimatorValue> values) const;

private:
	bool Holds(const AnimatorTransition& t, float stateTime, std::span<const AnimatorValue> values) const;
	/// The conditions of `t` hold for these values (its `after` aside).
	bool ConditionsHold(const AnimatorTransition& t, std::span<const AnimatorValue> values) const;

	std::vector<AnimatorParam> mParams;
	std::vector<std::string> mStates;
	int mEntry = -1;
	std::vector<AnimatorTransition> mTransitions;
};

} // namespace lineup
