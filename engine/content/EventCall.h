#pragma once
// "When this happens, call that operation": the operations content may call from an event, and one
// parsed call of one. The engine knows no operation of the game: the game registers its own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lineup {

class Component;
class ComponentRegistry;
class GameObject;

/// Names an event that content can hook. The engine's own are below; the game registers its
/// events from kFirstGameEvent on (ComponentRegistry::AddEvent).
using EventId = uint16_t;
inline constexpr EventId kEventCreate = 0;  ///< before the object's first frame
inline constexpr EventId kEventDestroy = 1; ///< the object itself is destroyed (not along with its level)
inline constexpr EventId kEventContact = 2; ///< a trigger contact of the object begins
inline constexpr EventId kEventPickup = 3;  ///< raised by game code when the object is picked up
inline constexpr EventId kFirstGameEvent = 16;

/// What an operation takes after its name: nothing, an integer, a number, or the rest of the entry
/// as text.
enum class OperationArg : uint8_t
{
	None,
	Int,
	Float,
	Text,
};

struct EventCall;

/// An operation content may call: "MainScript.PlaySound". `run` gets the component that holds the
/// call (the EventHooks or the Animator) and finds its own receiver (by tag, by path, ...); it is
/// called on the main thread, from a physics step or a frame, and must do nothing when its receiver
/// is missing. `check` (optional) looks at a call against the object holding it when content is
/// loaded and returns an error message, "" when the call is fine.
struct Operation
{
	std::string name;
	OperationArg arg = OperationArg::None;
	std::function<void(Component& from, const EventCall& call)> run;
	std::function<std::string(GameObject& owner, const EventCall& call)> check;
};

/// One call, read at load: the operation and its argument.
struct EventCall
{
	const Operation* op = nullptr;
	int i = 0;        ///< OperationArg::Int
	float f = 0.0f;   ///< OperationArg::Float
	std::string text; ///< OperationArg::Text

	void Run(Component& from) const { op->run(from, *this); }
};

/// Reads "Operation.Name [argument]" against the operations of `registry` and runs the operation's
/// check against `owner`, the object holding the call. False with a message for an unknown
/// operation, a missing, extra or malformed argument, or a failed check.
[[nodiscard]] bool ParseEventCall(std::string_view text, const ComponentRegistry& registry, GameObject& owner, EventCall& out, std::string& error);

/// Splits a hook entry "when: call" at its first ':' into the two trimmed parts. False when there is
/// no ':' or either part is empty.
[[nodiscard]] bool SplitHookEntry(std::string_view entry, std::string_view& when, std::string_view& call);

} // namespace lineup
