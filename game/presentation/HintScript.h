#pragma once
// One line of help on the play screen: what the level's new rule is, until the player acts on it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace lineup {

class Animator;

/// On the UI root, next to its Animator. Content calls "HintScript.ShowHint <text>" (a level's hint
/// marker, at its creation) and "HintScript.HideHint" (the player's launch). The hint shows on `panel`
/// with its text in `text` while the UI state is none of `hiddenStates` (the start and result
/// screens), for at most `showTime` seconds of showing; HideHint leaves it `lingerTime` more seconds
/// so a quick launch does not snatch it away unread. Times are game time.
class HintScript : public Component
{
public:
	/// Panel object shown while a hint is up; required.
	ObjectRef panel;
	/// Object with the Text widget of the hint; required.
	ObjectRef text;
	std::vector<std::string> hiddenStates{"Start", "Passed", "Failed"};
	float showTime = 8.0f;
	float lingerTime = 1.5f;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void LateUpdate() override;

	void ShowHint(const std::string& line);
	void HideHint();
	/// The hint waiting or showing; "" when none.
	const std::string& Current() const { return hint; }
	bool IsShown() const;

private:
	Ref<Animator> anim;
	std::string hint;
	float remaining = 0.0f;
};

} // namespace lineup
