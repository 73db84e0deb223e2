/*
 * Turns the text of a content hook into an EventCall that can be run later without parsing.
 * SplitHookEntry separates the event part from the call, and ParseEventCall then resolves the
 * call's operation in the registry, reads its argument by the declared kind and lets the
 * operation's own check have the last word. Failures in ParseEventCall come back as a message for
 * the content's author.
 */
#include "engine/content/EventCall.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Decimal.h"

#include <charconv>
#include <cmath>

namespace lineup {

namespace {

std::string_view Trim(std::string_view s)
{
	while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
		s.remove_prefix(1);
	while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
		s.remove_suffix(1);
	return s;
}

const char* ArgName(OperationArg arg)
{
	switch (arg)
	{
	case OperationArg::None: return "no argument";
	case OperationArg::Int: return "an integer";
	case OperationArg::Float: return "a number";
	case OperationArg::Text: return "a text";
	}
	return "";
}

} // namespace

bool SplitHookEntry(std::string_view entry, std::string_view& when, std::string_view& call)
{
	// Only the first colon splits, so a text argument may hold more: "create: Say a:b" gives
	// "create" and "Say a:b".
	const size_t colon = entry.find(':');
	if (colon == std::string_view::npos)
		return false;
	when = Trim(entry.substr(0, colon));
	call = Trim(entry.substr(colon + 1));
	return !when.empty() && !call.empty();
}

namespace {

// Cuts at the first blank: "MainScript.PlaySound 1" looks up "MainScript.PlaySound" and reads "1"
// as its argument.
bool ParseArgument(std::string_view text, const ComponentRegistry& registry, EventCall& out, std::string& error)
{
	text = Trim(text);
	const size_t space = text.find_first_of(" \t");
	const std::string_view name = text.substr(0, space);
	const std::string_view arg = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
	const Operation* op = registry.FindOperation(name);
	if (op == nullptr)
	{
		error = "unknown operation \"" + std::string(name) + "\" (known: " + registry.OperationNames() + ")";
		return false;
	}
	// Clears what an earlier use of `out` may have left, so only the field matching the
	// operation's kind is set.
	out = EventCall{};
	out.op = op;
	const std::string expects = std::string(op->name) + " takes " + ArgName(op->arg);
	if (op->arg == OperationArg::None)
	{
		if (!arg.empty())
		{
			error = expects + ", not \"" + std::string(arg) + "\"";
			return false;
		}
		return true;
	}
	if (arg.empty())
	{
		error = expects;
		return false;
	}
	const char* end = arg.data() + arg.size();
	switch (op->arg)
	{
	case OperationArg::Int:
	{
		const auto r = std::from_chars(arg.data(), end, out.i);
		// The whole argument must be consumed: "12x" stops at the x and is refused, as is a number
		// too large for an int.
		if (r.ec != std::errc() || r.ptr != end)
		{
			error = expects + ", not \"" + std::string(arg) + "\"";
			return false;
		}
		return true;
	}
	case OperationArg::Float:
	{
		float value = 0.0f;
		if (!ParseDecimal(arg, value) || !std::isfinite(value))
		{
			error = expects + ", not \"" + std::string(arg) + "\"";
			return false;
		}
		out.f = value;
		return true;
	}
	case OperationArg::Text: out.text = std::string(arg); return true;
	case OperationArg::None: break;
	}
	return true;
}

} // namespace

bool ParseEventCall(std::string_view text, const ComponentRegistry& registry, GameObject& owner, EventCall& out, std::string& error)
{
	error.clear();
	if (!ParseArgument(text, registry, out, error))
		return false;
	// Runs last because the check is given the resolved operation and its argument; an empty
	// message means success.
	if (out.op->check)
		error = out.op->check(owner, out);
	return error.empty();
}

} // namespace lineup
