#pragma once
// Shows the number of the level in play on the HUD.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace lineup {

class Text;

/// On a UI object with a Text. After each frame's work, when the level flow's (LevelScript on the
/// object tagged "LevelObject") `currentLevel` differs from the number shown, writes `format` with
/// each "{n}" replaced by that number. Nothing is written before the level flow has a level.
class LevelLabelScript : public Component
{
public:
	std::string format = "Level {n}";

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void LateUpdate() override;

	/// The text for level `level`.
	std::string TextFor(int level) const;

private:
	Ref<Text> text;
	ObjectRef levelObject;
	int shown = 0;
};

} // namespace lineup
