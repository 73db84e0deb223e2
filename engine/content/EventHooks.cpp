/*
 * Reads an object's hook strings into a list of parsed hooks at load, then runs the matching calls
 * when an event happens. Start, OnTriggerEnter and OnDestroy feed in the engine's events and Raise
 * those of game code; all end in Fire, which filters by event and tag. The parsed list is never
 * changed once stored, so clones share it.
 */
#include "engine/content/EventHooks.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace lineup {

void EventHooks::Reflect(Fields& f)
{
	f("hooks", hooks);
}

void EventHooks::OnLoaded(LoadErrors& errors)
{
	// Filled locally and stored only at the end. A bad entry is reported and skipped, so one load
	// reports the problems of all entries.
	auto list = std::make_shared<std::vector<Hook>>();
	if (!hooks.empty() && errors.library == nullptr)
	{
		errors.AddField("hooks", "hooks need the content library");
		return;
	}
	for (size_t i = 0; i < hooks.size(); ++i)
	{
		const std::string field = "hooks[" + std::to_string(i) + "]";
		std::string_view when, call;
		if (!SplitHookEntry(hooks[i], when, call))
		{
			errors.AddField(field, "expected \"when: Operation [argument]\", e.g. \"pickup: LevelScript.CollectTheRuby\"");
			continue;
		}
		const ComponentRegistry& registry = errors.library->Registry();
		Hook hook;
		// "contact Player" splits into the event name "contact" and the tag "Player"; a plain
		// "contact" leaves anyTag true and matches every contact.
		const size_t space = when.find(' ');
		const std::string_view name = when.substr(0, space);
		if (!registry.FindEvent(name, hook.event))
		{
			errors.AddField(field, "unknown event \"" + std::string(name) + "\" (known: " + registry.EventNames() + ")");
			continue;
		}
		if (space != std::string_view::npos)
		{
			if (hook.event != kEventContact)
			{
				errors.AddField(field, "only \"contact\" takes a tag after the event name");
				continue;
			}
			std::string_view tag = when.substr(space + 1);
			while (!tag.empty() && tag.front() == ' ')
				tag.remove_prefix(1);
			hook.tag = Tag(tag);
			hook.anyTag = false;
		}
		std::string error;
		if (!ParseEventCall(call, registry, gameObject(), hook.call, error))
		{
			errors.AddField(field, error);
			continue;
		}
		list->push_back(std::move(hook));
	}
	mHooks = std::move(list);
}

void EventHooks::OnCloned(const Component& source)
{
	// The clone takes over the parsed calls as they are, so the strings are not read again here
	// and no operation's check runs against the new owner.
	mHooks = static_cast<const EventHooks&>(source).mHooks;
}

bool EventHooks::Hooks(EventId event) const
{
	if (mHooks != nullptr)
		for (const Hook& h : *mHooks)
			if (h.event == event)
				return true;
	return false;
}

void EventHooks::Fire(EventId event, const GameObject* other)
{
	// A destroyed object still gets its destroy event, but no other.
	if (mHooks == nullptr || (IsDestroyed() && event != kEventDestroy))
		return;
	// The list is shared and immutable, so a call that destroys this object or loads content cannot
	// pull it away underneath.
	const std::shared_ptr<const std::vector<Hook>> list = mHooks;
	for (const Hook& h : *list)
		if (h.event == event && (h.anyTag || (other != nullptr && other->CompareTag(h.tag))))
			h.call.Run(*this);
}

void EventHooks::Raise(GameObject& object, EventId event)
{
	if (EventHooks* hooks = object.GetComponent<EventHooks>())
		hooks->Fire(event, nullptr);
}

void EventHooks::Start()
{
	Fire(kEventCreate, nullptr);
}

void EventHooks::OnTriggerEnter(Collider& other)
{
	Fire(kEventContact, &other.gameObject());
}

void EventHooks::OnDestroy()
{
	const GameObject* parent = gameObject().Parent();
	// Looks at the direct parent only, and relies on it already being marked destroyed when the
	// child's OnDestroy runs.
	if (parent != nullptr && parent->IsDestroyed())
		return;
	Fire(kEventDestroy, nullptr);
}

} // namespace lineup
