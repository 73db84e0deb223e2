#include "engine/core/Ref.h"

#include <cassert>

namespace lineup {

SlotHandle SlotTable::AddNew(void* object)
{
	const uint32_t index = static_cast<uint32_t>(mSlots.size());
	mSlots.push_back({});
	return Fill(index, object);
}

void SlotTable::Remove(SlotHandle handle)
{
	assert(Get(handle) != nullptr);
	Slot& s = mSlots[handle.index];
	s.object = nullptr;
	if (++s.generation == 0)
		s.generation = 1;
	mFree.push_back(handle.index);
	++mRemovals;
}

} // namespace lineup
