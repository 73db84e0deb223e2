/*
 * Follows the UI state machine and shows or hides panels when its state changes. Awake finds the
 * Animator, LateUpdate compares its state with the last one applied, and Apply does the switching.
 * Between changes the panels are not touched, so a panel shown or hidden by other code stays that
 * way until the next state.
 */
#include "game/presentation/ScreenPanelsScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/media/Panel.h"

#include <algorithm>
#include <map>

namespace lineup {

void ScreenPanelsScript::Reflect(Fields& f)
{
	f("panels", panels);
	f("states", states);
	f.State("shownState", shownState);
}

void ScreenPanelsScript::OnLoaded(LoadErrors& errors)
{
	if (panels.size() != states.size())
		errors.AddField("states", "needs one state name per entry of panels (" + std::to_string(panels.size()) + ")");
	for (size_t i = 0; i < panels.size(); ++i)
		if (panels[i] == nullptr || panels[i]->GetComponent<Panel>() == nullptr)
			errors.AddField("panels[" + std::to_string(i) + "]", "must name an object with a Panel");
}

void ScreenPanelsScript::Awake()
{
	anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void ScreenPanelsScript::LateUpdate()
{
	const Animator* a = anim.Get();
	if (a == nullptr || a->CurrentState() == shownState)
		return;
	shownState = a->CurrentState();
	Apply(shownState);
}

void ScreenPanelsScript::Apply(const std::string& state)
{
	// Results are gathered per panel first: one listed for states A and B would otherwise be shown
	// by A's entry and hidden again by B's.
	std::map<Panel*, bool> shown;
	const size_t n = std::min(panels.size(), states.size());
	for (size_t i = 0; i < n; ++i)
		if (panels[i] != nullptr)
			if (Panel* p = panels[i]->GetComponent<Panel>())
				shown[p] = shown[p] || states[i] == state;
	for (auto& [panel, on] : shown)
		panel->Show(on);
}

} // namespace lineup
