#include "engine/core/Ref.h"

#include <algorithm>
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

void SlotTable::Reserve(size_t live)
{
	// Slots are never dropped, so the free list holds at most every slot there is.
	mSlots.reserve(live);
	mFree.reserve(std::max(live, mSlots.size()));
}

} // namespace lineup
