#pragma once
// Shows the UI panels that belong to the UI state machine's current state.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace lineup {

class Animator;

/// On the UI root, next to its Animator. After each frame's work, panel i of `panels` is shown
/// exactly when the current UI state is `states[i]`; a panel listed more than once is shown in any
/// of its states. Panels are objects carrying a Panel widget; the lists have the same length.
class ScreenPanelsScript : public Component
{
public:
	std::vector<ObjectRef> panels;
	std::vector<std::string> states;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void LateUpdate() override;

private:
	void Apply(const std::string& state);

	Ref<Animator> anim;
	/// State the panels were last set for; "" before the first frame.
	std::string shownState;
};

} // namespace lineup
