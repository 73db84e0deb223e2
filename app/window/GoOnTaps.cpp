/*
 * Each press records whether a waiting screen was up, and the matching release calls Go() only if
 * one is up then too.
 */
#include "app/window/GoOnTaps.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace lineup {

bool GoOnTaps::OnGoOnScreen(World& world) const
{
	static const Tag canvas("Canvas");
	const GameObject* root = world.scene().FindWithTag(canvas);
	// Without a tagged root or its Animator, no screen counts as waiting.
	const Animator* ui = root == nullptr ? nullptr : root->GetComponent<Animator>();
	if (ui == nullptr)
		return false;
	const std::string& state = ui->CurrentState();
	return std::find(screens.begin(), screens.end(), state) != screens.end();
}

bool GoOnTaps::Observe(const InputEvent& event, World& world)
{
	switch (event.kind)
	{
	case InputEvent::Kind::Down:
		mPressOnScreen = OnGoOnScreen(world);
		return false;
	case InputEvent::Kind::Up:
	{
		const bool tap = mPressOnScreen && OnGoOnScreen(world);
		// Cleared so that a second release without a new press is no tap.
		mPressOnScreen = false;
		if (tap)
			world.input().Go();
		return tap;
	}
	// Movement keeps the recorded press, so a sliding press can still end as a tap.
	case InputEvent::Kind::Move:
	case InputEvent::Kind::Go:
		return false;
	}
	return false;
}

} // namespace lineup
