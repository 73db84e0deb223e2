#include "engine/core/Ref.h"

#include <cassert>

namespace lineup {

SlotHandle SlotTable::Add(void* object)
{
	uint32_t index;
	if (!mFree.empty())
	{
		index = mFree.back();
		mFree.pop_back();
	}
	else
	{
		index = static_cast<uint32_t>(mSlots.size());
		mSlots.push_back({});
	}
	Slot& s = mSlots[index];
	s.object = object;
	if (++s.generation == 0)
		s.generation = 1;
	return {index, s.generation};
}

void SlotTable::Remove(SlotHandle handle)
{
	assert(Get(handle) != nullptr);
	Slot& s = mSlots[handle.index];
	s.object = nullptr;
	if (++s.generation == 0)
		s.generation = 1;
	mFree.push_back(handle.index);
}

} // namespace lineup
