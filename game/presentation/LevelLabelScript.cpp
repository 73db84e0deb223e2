/*
 * Keeps a Text widget in step with the level number. LateUpdate looks up the level flow, compares
 * its currentLevel with the number last written and, on a difference, has TextFor fill in the
 * format.
 */
#include "game/presentation/LevelLabelScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/media/Text.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/level/LevelScript.h"

namespace lineup {

void LevelLabelScript::Reflect(Fields& f)
{
	f("format", format);
	f.State("shown", shown);
}

void LevelLabelScript::OnLoaded(LoadErrors& errors)
{
	if (format.find("{n}") == std::string::npos)
		errors.AddField("format", "must contain {n}, where the level number goes");
}

void LevelLabelScript::Awake()
{
	text = Ref<Text>(gameObject().GetComponent<Text>());
}

std::string LevelLabelScript::TextFor(int level) const
{
	std::string out;
	const std::string number = std::to_string(level);
	// The index skips three characters after a placeholder and one otherwise, so inserted digits
	// are not scanned again: "Level {n}" with 12 gives "Level 12".
	for (size_t i = 0; i < format.size();)
		if (format.compare(i, 3, "{n}") == 0)
		{
			out += number;
			i += 3;
		}
		else
			out += format[i++];
	return out;
}

void LevelLabelScript::LateUpdate()
{
	const GameObject* flowObject = FindAgainWhileEmpty(levelObject, scene(), tags::LevelObject());
	const LevelScript* flow = flowObject != nullptr ? flowObject->GetComponent<LevelScript>() : nullptr;
	Text* label = text.Get();
	if (flow == nullptr || label == nullptr || flow->currentLevel < 1 || flow->currentLevel == shown)
		return;
	// Starts at 0, below any level accepted above, so the first valid number is written.
	shown = flow->currentLevel;
	label->SetText(TextFor(shown));
}

} // namespace lineup
