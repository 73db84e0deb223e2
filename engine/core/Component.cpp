#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <atomic>

namespace lineup {

namespace {

std::atomic<uint32_t> gNextTypeSerial{0};

} // namespace

uint32_t NextComponentTypeSerial()
{
	return gNextTypeSerial.fetch_add(1, std::memory_order_relaxed);
}

uint32_t ComponentTypeCount()
{
	return gNextTypeSerial.load(std::memory_order_relaxed);
}

const SlotTable* Component::Slots() const { return &mScene->Slots(); }

void Component::RestHooks(uint8_t hooks)
{
	if ((mResting & hooks) == hooks)
		return;
	mResting |= hooks;
	// Its activity is unchanged: only its pass hooks are. Before its Start it has none in the passes
	// (the Start's refresh reads what it rests).
	if (mStarted)
		mScene->RefreshHooks(*this);
}

void Component::WakeHooks(uint8_t hooks)
{
	if ((mResting & hooks) == 0)
		return;
	mResting &= static_cast<uint8_t>(~hooks);
	if (mStarted)
		mScene->RefreshHooks(*this);
}

void Component::SetEnabled(bool enabled)
{
	if (mEnabled == enabled)
		return;
	mEnabled = enabled;
	mScene->Refresh(*this);
	if (!mScene->IsLive() || !mAwoken || mDestroyed)
		return;
	const bool active = IsActiveAndEnabled();
	if (active && !mEnabledCalled)
	{
		mEnabledCalled = true;
		OnEnable();
	}
	else if (!active && mEnabledCalled)
	{
		mEnabledCalled = false;
		OnDisable();
	}
}

} // namespace lineup
