#pragma once
// Content's hooks on an object's events: "when this happens, call that operation".
#include "engine/content/EventCall.h"
#include "engine/core/Component.h"
#include "engine/core/Tag.h"

#include <memory>
#include <string>
#include <vector>

namespace lineup {

class LoadErrors;

/// `hooks` entries read "when: call", e.g. "pickup: LevelScript.CollectTheRuby" or
/// "recruit: MainScript.PlaySound 1". `when` is one of
/// - "create": before the object's first frame;
/// - "destroy": the object itself is destroyed (not when it goes with a destroyed parent, such as
///   a level being replaced);
/// - "contact" or "contact Tag": a trigger contact of the object begins (with an object of that tag);
/// - "pickup" or an event the game registered ("launch", "recruit", ...): game code raises it on the
///   object with Raise.
/// Calls of one event run in entry order. Entries are read at load; a bad one is a content error
/// naming the entry. One EventHooks per object: Raise and the engine's events use the first.
class EventHooks : public Component
{
public:
	std::vector<std::string> hooks;

	/// Runs the hooks of `event` on the EventHooks of `object`; nothing when it has none.
	static void Raise(GameObject& object, EventId event);

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Start() override;
	void OnTriggerEnter(Collider& other) override;
	void OnDestroy() override;

	/// Whether some entry hooks `event`.
	bool Hooks(EventId event) const;

private:
	struct Hook
	{
		EventId event = 0;
		Tag tag;              ///< "contact Tag": only contacts with that tag
		bool anyTag = true;
		EventCall call;
	};
	void Fire(EventId event, const GameObject* other);

	std::shared_ptr<const std::vector<Hook>> mHooks;
};

} // namespace lineup
