/*
 * Shows one line of help for a limited time of actual showing. ShowHint stores the line and its
 * time, HideHint shortens what is left, and LateUpdate turns both, together with the UI state,
 * into the panel being on or off. An empty hint string means that nothing is waiting.
 */
#include "game/presentation/HintScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"
#include "engine/media/Text.h"

#include <algorithm>

namespace lineup {

void HintScript::Reflect(Fields& f)
{
	f("panel", panel);
	f("text", text);
	f("hiddenStates", hiddenStates);
	f("showTime", showTime);
	f("lingerTime", lingerTime);
	f.State("hint", hint);
	f.State("remaining", remaining);
}

void HintScript::OnLoaded(LoadErrors& errors)
{
	if (panel == nullptr)
		errors.AddField("panel", "required: the panel that shows the hint");
	if (text == nullptr || text->GetComponent<Text>() == nullptr)
		errors.AddField("text", "required: an object with a Text widget");
	if (showTime <= 0.0f)
		errors.AddField("showTime", "expected seconds > 0");
	if (lingerTime < 0.0f)
		errors.AddField("lingerTime", "expected seconds >= 0");
}

void HintScript::Awake()
{
	anim = Ref<Animator>(gameObject().GetComponent<Animator>());
	if (panel != nullptr)
		panel->SetActive(false);
}

void HintScript::ShowHint(const std::string& line)
{
	hint = line;
	remaining = showTime;
	if (text != nullptr)
		if (Text* t = text->GetComponent<Text>())
			t->SetText(line);
}

void HintScript::HideHint()
{
	// Taking the smaller value can only shorten the time: 8 s left becomes 1.5, 0.5 s left stays
	// 0.5, and a spent hint is not revived.
	remaining = std::min(remaining, lingerTime);
}

bool HintScript::IsShown() const
{
	return panel != nullptr && panel->ActiveSelf();
}

void HintScript::LateUpdate()
{
	const Animator* a = anim.Get();
	const std::string* state = a == nullptr ? nullptr : &a->CurrentState();
	// Without an Animator no state counts as hidden, so the hint still shows and runs out.
	const bool hidden = state != nullptr && std::find(hiddenStates.begin(), hiddenStates.end(), *state) != hiddenStates.end();
	bool show = !hint.empty() && !hidden && remaining > 0.0f;
	if (show)
	{
		// Time is spent only while showing, so a hint set on a hidden screen keeps its full time.
		remaining -= world().time().DeltaTime();
		if (remaining <= 0.0f)
		{
			hint.clear();
			show = false;
		}
	}
	if (panel != nullptr && panel->ActiveSelf() != show)
		panel->SetActive(show);
}

} // namespace lineup
