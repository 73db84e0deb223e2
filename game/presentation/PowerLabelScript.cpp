#include "game/presentation/PowerLabelScript.h"

#include "engine/content/Fields.h"
#include "engine/core/Scene.h"
#include "engine/media/Panel.h"
#include "engine/media/Text.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <bit>
#include <cstdint>

namespace lineup {

void PowerLabelScript::Reflect(Fields& f)
{
	f("back", back);
	f("absorbColor", absorbColor);
	f("killColor", killColor);
	f("backColor", backColor);
	f.State("showsKill", showsKill);
}

void PowerLabelScript::Awake()
{
	text = Ref<Text>(gameObject().GetComponent<Text>());
	mSeenAt = kNotSeen;
	// The person the label names stands above it in the tree and stays there.
	for (GameObject* o = gameObject().Parent(); o != nullptr && person.Get() == nullptr; o = o->Parent())
		person = Ref<NewHumanScript>(o->GetComponent<NewHumanScript>());
}

void PowerLabelScript::LateUpdate()
{
	const SlotTable& slots = scene().Slots();
	if (slots.Removals() != mSeenAt || !back.SameHandle(mBackSeen))
	{
		mTextSeen = text.Get();
		mPanelSeen = mPanel.Get();
		mBackObjectSeen = back.Get();
		mBackSeen = back;
		mSeenAt = slots.Removals();
	}
	Text* label = mTextSeen;
	if (label == nullptr)
		return;
	Panel* panel = nullptr;
	if (GameObject* backObject = mBackObjectSeen)
	{
		// The panel found last stays `back`'s first live Panel while it lives (components are only
		// added after it or destroyed), so it is looked for again only when it went or `back` changed.
		Panel* kept = mPanelSeen;
		if (kept != nullptr && !kept->IsDestroyed() && &kept->gameObject() == backObject)
			panel = kept;
		else
		{
			panel = backObject->GetComponent<Panel>();
			mPanel = Ref<Panel>(panel);
			mPanelSeen = panel;
		}
	}
	if (label->GetText().empty())
	{
		// Left alone when already clear: a panel's line is written only when it changes.
		if (panel != nullptr && std::bit_cast<uint32_t>(panel->color.a) != std::bit_cast<uint32_t>(0.0f))
			panel->color.a = 0.0f;
		return;
	}
	if (panel != nullptr)
		panel->color = backColor;

	const GameObject* heroObject = FindAgainWhileEmpty(ball, scene(), tags::Ball());
	const MainScript* hero = heroObject != nullptr ? heroObject->GetComponent<MainScript>() : nullptr;
	const NewHumanScript* named = person.Get();
	showsKill = hero != nullptr && named != nullptr && hero->WouldDieAbsorbing(*named);
	label->color = showsKill ? killColor : absorbColor;
}

} // namespace lineup
