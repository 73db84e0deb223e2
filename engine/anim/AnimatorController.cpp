/*
 * Compiles a controller's JSON into parameters, state names and transitions, and answers which
 * transition applies to a given state, time and set of values. ControllerReader turns names into
 * indices while parsing, so the evaluation works on indices alone. The controller holds no running
 * state: the caller keeps the current state, its time and one value per parameter, in the order of
 * the parameter list. Choose and EarliestTransition have to agree on which transitions leave a
 * state, since Animator uses the second to skip calls of the first.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/content/LoadErrors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineup {

namespace {

using nlohmann::json;

bool ReadKind(const json& j, AnimatorParamKind& out)
{
	if (!j.is_string())
		return false;
	const std::string s = j.get<std::string>();
	if (s == "bool")
		out = AnimatorParamKind::Bool;
	else if (s == "int")
		out = AnimatorParamKind::Int;
	else if (s == "float")
		out = AnimatorParamKind::Float;
	else
		return false;
	return true;
}

bool ReadValue(const json& j, AnimatorParamKind kind, AnimatorValue& out)
{
	switch (kind)
	{
	case AnimatorParamKind::Bool:
		if (!j.is_boolean())
			return false;
		out.i = j.get<bool>() ? 1 : 0;
		return true;
	case AnimatorParamKind::Int:
		// A number written with a fraction, even 2.0, is not an integer to the JSON library; 2 is.
		// A float parameter takes both.
		if (!j.is_number_integer())
			return false;
		out.i = j.get<int>();
		return true;
	case AnimatorParamKind::Float:
		if (!j.is_number() || !std::isfinite(j.get<double>()))
			return false;
		out.f = j.get<float>();
		return true;
	}
	return false;
}

bool ReadCompare(const json& j, AnimatorCompare& out)
{
	if (!j.is_string())
		return false;
	const std::string s = j.get<std::string>();
	static const std::pair<const char*, AnimatorCompare> kOps[] = {
		{">", AnimatorCompare::Greater}, {"<", AnimatorCompare::Less},
		{">=", AnimatorCompare::GreaterEqual}, {"<=", AnimatorCompare::LessEqual},
		{"==", AnimatorCompare::Equal}, {"!=", AnimatorCompare::NotEqual},
	};
	for (const auto& [name, op] : kOps)
		if (s == name)
		{
			out = op;
			return true;
		}
	return false;
}

// Both kinds widen to double without loss, so ConditionsHold needs a single comparison against the
// double threshold.
double Read(const AnimatorParam& p, const AnimatorValue& v)
{
	return p.kind == AnimatorParamKind::Float ? static_cast<double>(v.f) : static_cast<double>(v.i);
}

/// Reads the controller, reporting to `errors` with the JSON path as the field.
class ControllerReader
{
public:
	explicit ControllerReader(LoadErrors& errors) : mErrors(errors) {}

	// Parameters and states come first because the entry and the transitions refer to them by name
	// and are stored as indices. An error in one section does not stop the others, so one load can
	// report several.
	void Read(const json& doc, std::vector<AnimatorParam>& params, std::vector<std::string>& states, int& entry, std::vector<AnimatorTransition>& transitions)
	{
		if (!doc.is_object())
		{
			mErrors.Add("", "an animator controller must be a JSON object");
			return;
		}
		for (auto it = doc.begin(); it != doc.end(); ++it)
			if (it.key() != "parameters" && it.key() != "states" && it.key() != "entry" && it.key() != "transitions")
				mErrors.Add(it.key(), "unknown key (expected parameters, states, entry, transitions)");
		if (doc.contains("parameters"))
			ReadParameters(doc["parameters"], params);
		if (doc.contains("states"))
			ReadStates(doc["states"], states);
		// The first state is the default entry; -1 marks a controller without states, for which
		// Choose finds no transition.
		entry = states.empty() ? -1 : 0;
		if (doc.contains("entry"))
		{
			const json& e = doc["entry"];
			const int index = e.is_string() ? Index(states, e.get<std::string>()) : -1;
			if (index < 0)
				mErrors.Add("entry", "expected the name of a state, got " + e.dump());
			else
				entry = index;
		}
		if (doc.contains("transitions"))
			ReadTransitions(doc["transitions"], params, states, transitions);
	}

private:
	static int Index(const std::vector<std::string>& names, std::string_view name)
	{
		for (size_t i = 0; i < names.size(); ++i)
			if (names[i] == name)
				return static_cast<int>(i);
		return -1;
	}

	// Takes a short and a long form: "Speed": "float", or "Speed": {"type": "float", "default":
	// 1.5}.
	void ReadParameters(const json& j, std::vector<AnimatorParam>& params)
	{
		if (!j.is_object())
		{
			mErrors.Add("parameters", "expected an object of name: kind");
			return;
		}
		// The JSON library's default object type iterates by key, so parameter indices follow the
		// sorted names and not the order in the document.
		for (auto it = j.begin(); it != j.end(); ++it)
		{
			const std::string field = "parameters." + it.key();
			AnimatorParam p;
			p.name = it.key();
			const json& desc = it.value();
			if (desc.is_object())
			{
				for (auto k = desc.begin(); k != desc.end(); ++k)
					if (k.key() != "type" && k.key() != "default")
						mErrors.Add(field + "." + k.key(), "unknown key (expected type, default)");
				if (!desc.contains("type") || !ReadKind(desc["type"], p.kind))
				{
					mErrors.Add(field + ".type", "expected \"bool\", \"int\" or \"float\"");
					continue;
				}
				// The kind has to be known to read the default. A bad default is reported but the
				// parameter is kept, so conditions that name it do not add "unknown parameter"
				// errors.
				if (desc.contains("default") && !ReadValue(desc["default"], p.kind, p.initial))
					mErrors.Add(field + ".default", std::string("expected a ") + AnimatorParamKindName(p.kind));
			}
			else if (!ReadKind(desc, p.kind))
			{
				mErrors.Add(field, "expected \"bool\", \"int\", \"float\" or {\"type\", \"default\"}");
				continue;
			}
			params.push_back(std::move(p));
		}
	}

	// Indices count the accepted names. After a rejected one they no longer match the array
	// positions, but Parse then discards the result.
	void ReadStates(const json& j, std::vector<std::string>& states)
	{
		if (!j.is_array())
		{
			mErrors.Add("states", "expected an array of state names");
			return;
		}
		for (size_t i = 0; i < j.size(); ++i)
		{
			const std::string field = "states[" + std::to_string(i) + "]";
			if (!j[i].is_string() || j[i].get<std::string>().empty())
				mErrors.Add(field, "expected a non-empty state name");
			else if (j[i].get<std::string>() == "Any")
				mErrors.Add(field, "\"Any\" is reserved for transitions from every state");
			else if (Index(states, j[i].get<std::string>()) >= 0)
				mErrors.Add(field, "duplicate state \"" + j[i].get<std::string>() + "\"");
			else
				states.push_back(j[i].get<std::string>());
		}
	}

	// Keeps the document's order, which Choose uses as priority. The parts of a transition are
	// still checked after one has failed, and a transition with a failed part is dropped.
	void ReadTransitions(const json& j, const std::vector<AnimatorParam>& params, const std::vector<std::string>& states, std::vector<AnimatorTransition>& out)
	{
		if (!j.is_array())
		{
			mErrors.Add("transitions", "expected an array of transitions");
			return;
		}
		for (size_t i = 0; i < j.size(); ++i)
		{
			const std::string field = "transitions[" + std::to_string(i) + "]";
			const json& t = j[i];
			if (!t.is_object())
			{
				mErrors.Add(field, "expected {\"from\", \"to\", \"when\", \"after\"}");
				continue;
			}
			for (auto it = t.begin(); it != t.end(); ++it)
				if (it.key() != "from" && it.key() != "to" && it.key() != "when" && it.key() != "after")
					mErrors.Add(field + "." + it.key(), "unknown key (expected from, to, when, after)");
			AnimatorTransition tr;
			bool ok = true;
			const json from = t.value("from", json());
			if (from.is_string() && from.get<std::string>() == "Any")
				tr.from = AnimatorTransition::kAny;
			else if (!from.is_string() || (tr.from = Index(states, from.get<std::string>())) < 0)
			{
				mErrors.Add(field + ".from", "expected a state name or \"Any\", got " + from.dump());
				ok = false;
			}
			const json to = t.value("to", json());
			if (!to.is_string() || (tr.to = Index(states, to.get<std::string>())) < 0)
			{
				mErrors.Add(field + ".to", "expected a state name, got " + to.dump());
				ok = false;
			}
			if (t.contains("after"))
			{
				const json& a = t["after"];
				// Written as a negated >= so that NaN is rejected too; zero is allowed and means
				// no wait.
				if (!a.is_number() || !(a.get<double>() >= 0.0) || !std::isfinite(a.get<double>()))
				{
					mErrors.Add(field + ".after", "expected seconds >= 0");
					ok = false;
				}
				else
					tr.after = a.get<float>();
			}
			// Without "when" the list stays empty and the transition depends on its wait alone.
			// ReadCondition stands left of `&& ok` so that it still runs, and reports, after an
			// earlier condition failed.
			if (t.contains("when"))
			{
				const json& w = t["when"];
				if (!w.is_array())
				{
					mErrors.Add(field + ".when", "expected an array of conditions");
					ok = false;
				}
				else
					for (size_t c = 0; c < w.size(); ++c)
						ok = ReadCondition(w[c], params, field + ".when[" + std::to_string(c) + "]", tr.when) && ok;
			}
			if (ok)
				out.push_back(std::move(tr));
		}
	}

	bool ReadCondition(const json& c, const std::vector<AnimatorParam>& params, const std::string& field, std::vector<AnimatorCondition>& out)
	{
		if (!c.is_array() || (c.size() != 1 && c.size() != 3) || !c[0].is_string())
		{
			mErrors.Add(field, "expected [parameter, op, value] or [bool parameter]");
			return false;
		}
		const std::string name = c[0].get<std::string>();
		AnimatorCondition cond;
		cond.param = -1;
		for (size_t i = 0; i < params.size(); ++i)
			if (params[i].name == name)
				cond.param = static_cast<int>(i);
		if (cond.param < 0)
		{
			mErrors.Add(field, "unknown parameter \"" + name + "\"");
			return false;
		}
		const AnimatorParam& p = params[static_cast<size_t>(cond.param)];
		if (c.size() == 1)
		{
			if (p.kind != AnimatorParamKind::Bool)
			{
				mErrors.Add(field, "[\"" + name + "\"] alone needs a bool parameter; give an op and a value");
				return false;
			}
			// ["Grounded"] is stored as Grounded == 1.0, so evaluation has no special case for the
			// short form.
			cond.op = AnimatorCompare::Equal;
			cond.threshold = 1.0;
			out.push_back(cond);
			return true;
		}
		if (!ReadCompare(c[1], cond.op))
		{
			mErrors.Add(field, "unknown comparison " + c[1].dump() + " (expected > < >= <= == !=)");
			return false;
		}
		if (p.kind == AnimatorParamKind::Bool)
		{
			if (cond.op != AnimatorCompare::Equal && cond.op != AnimatorCompare::NotEqual)
			{
				mErrors.Add(field, "bool parameter \"" + name + "\" compares only with == or !=");
				return false;
			}
			if (!c[2].is_boolean())
			{
				mErrors.Add(field, "bool parameter \"" + name + "\" compares with true or false");
				return false;
			}
			cond.threshold = c[2].get<bool>() ? 1.0 : 0.0;
		}
		else
		{
			// An int parameter may be compared with a fraction: Count > 2.5 holds from 3 on.
			if (!c[2].is_number() || !std::isfinite(c[2].get<double>()))
			{
				mErrors.Add(field, std::string(AnimatorParamKindName(p.kind)) + " parameter \"" + name + "\" compares with a number");
				return false;
			}
			cond.threshold = c[2].get<double>();
		}
		out.push_back(cond);
		return true;
	}

	LoadErrors& mErrors;
};

} // namespace

const char* AnimatorParamKindName(AnimatorParamKind kind)
{
	switch (kind)
	{
	case AnimatorParamKind::Bool: return "bool";
	case AnimatorParamKind::Int: return "int";
	case AnimatorParamKind::Float: return "float";
	}
	return "?";
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const nlohmann::json& doc, LoadErrors& errors)
{
	auto c = std::make_shared<AnimatorController>();
	// `errors` may already hold entries from elsewhere, so growth is what tells a failure. Unknown
	// keys count as well: nothing half-read is returned.
	const size_t before = errors.Count();
	ControllerReader(errors).Read(doc, c->mParams, c->mStates, c->mEntry, c->mTransitions);
	if (errors.Count() != before)
		return nullptr;
	return c;
}

int AnimatorController::FindParameter(std::string_view name) const
{
	for (size_t i = 0; i < mParams.size(); ++i)
		if (mParams[i].name == name)
			return static_cast<int>(i);
	return -1;
}

int AnimatorController::FindState(std::string_view name) const
{
	for (size_t i = 0; i < mStates.size(); ++i)
		if (mStates[i] == name)
			return static_cast<int>(i);
	return -1;
}

// The wait is inclusive: an `after` of 0.5 holds at exactly 0.5. Animator::Update tests its quiet
// time with < too, so both turn at the same moment.
bool AnimatorController::Holds(const AnimatorTransition& t, float stateTime, std::span<const AnimatorValue> values) const
{
	if (stateTime < t.after)
		return false;
	return ConditionsHold(t, values);
}

// All conditions must hold, and an empty list does. `values` needs an entry for each parameter, in
// the order of mParams, since one index reads both.
bool AnimatorController::ConditionsHold(const AnimatorTransition& t, std::span<const AnimatorValue> values) const
{
	for (const AnimatorCondition& c : t.when)
	{
		const double v = Read(mParams[static_cast<size_t>(c.param)], values[static_cast<size_t>(c.param)]);
		bool ok = false;
		switch (c.op)
		{
		case AnimatorCompare::Greater: ok = v > c.threshold; break;
		case AnimatorCompare::Less: ok = v < c.threshold; break;
		case AnimatorCompare::GreaterEqual: ok = v >= c.threshold; break;
		case AnimatorCompare::LessEqual: ok = v <= c.threshold; break;
		case AnimatorCompare::Equal: ok = v == c.threshold; break;
		case AnimatorCompare::NotEqual: ok = v != c.threshold; break;
		}
		if (!ok)
			return false;
	}
	return true;
}

// Two passes put "Any" transitions ahead of the state's own, wherever they stand in the list;
// within a pass the first that holds wins. With Idle to Run at index 0 and Any to Dead at index 1
// both holding, the answer from Idle is 1.
int AnimatorController::Choose(int state, float stateTime, std::span<const AnimatorValue> values) const
{
	if (state < 0)
		return -1;
	for (size_t i = 0; i < mTransitions.size(); ++i)
	{
		const AnimatorTransition& t = mTransitions[i];
		// An "Any" transition does not re-enter the state it leads to, or it would restart it every frame.
		if (t.from == AnimatorTransition::kAny && t.to != state && Holds(t, stateTime, values))
			return static_cast<int>(i);
	}
	// A transition from a state to itself is allowed here; Animator then restarts the time and
	// runs the state's exit and enter events.
	for (size_t i = 0; i < mTransitions.size(); ++i)
	{
		const AnimatorTransition& t = mTransitions[i];
		if (t.from == state && Holds(t, stateTime, values))
			return static_cast<int>(i);
	}
	return -1;
}

// Gives the least wait among transitions whose conditions hold now: with 2 s and 0.5 s holding and
// 0.1 s failing, 0.5. Infinity means that no amount of time helps until a value changes. The
// result is good for this state and these values alone.
float AnimatorController::EarliestTransition(int state, std::span<const AnimatorValue> values) const
{
	float earliest = std::numeric_limits<float>::infinity();
	if (state < 0)
		return earliest;
	for (const AnimatorTransition& t : mTransitions)
	{
		// The transitions Choose tries from `state`, in any order: the least wait is what counts.
		const bool leaves = t.from == AnimatorTransition::kAny ? t.to != state : t.from == state;
		// The filter must stay the same as in Choose: a transition missed here would be passed
		// over by an animator that waits or rests on the result.
		if (!leaves || !ConditionsHold(t, values))
			continue;
		// `stateTime < after` never holds for an `after` that is not a number: no wait at all.
		if (std::isnan(t.after))
			return -std::numeric_limits<float>::infinity();
		earliest = std::min(earliest, t.after);
	}
	return earliest;
}

} // namespace lineup
