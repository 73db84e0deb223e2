#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <atomic>

namespace lineup {

uint32_t NextComponentTypeSerial()
{
	static std::atomic<uint32_t> next{0};
	return next.fetch_add(1, std::memory_order_relaxed);
}

Transform& Component::transform() const { return mObject->transform(); }
Scene& Component::scene() const { return *mScene; }
World& Component::world() const { return mScene->world(); }
const SlotTable* Component::Slots() const { return &mScene->Slots(); }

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
