#pragma once
// Weak handles with a generation: a stale handle reads empty instead of dangling.
#include <cstdint>
#include <cstddef>
#include <vector>

namespace lineup {

struct SlotHandle
{
	uint32_t index = 0;
	uint32_t generation = 0; ///< 0 is never a live generation
};

/// Owner of the slots behind every Ref of one scene. Slots are freed only at the end of a frame, so a
/// destroyed object stays reachable for the rest of the frame in which it was destroyed.
class SlotTable
{
public:
	SlotHandle Add(void* object)
	{
		// Reusing a freed slot is inline (every object and component takes one; once a level has
		// been replaced most slots are reused), and so is a fresh one within the room taken (a scene
		// that reserved for what it makes); growing the table is a call.
		if (mFree.empty())
		{
			if (mSlots.size() < mSlots.capacity())
			{
				const uint32_t index = static_cast<uint32_t>(mSlots.size());
				mSlots.emplace_back();
				return Fill(index, object);
			}
			return AddNew(object);
		}
		const uint32_t index = mFree.back();
		mFree.pop_back();
		return Fill(index, object);
	}
	void Remove(SlotHandle handle);
	void* Get(SlotHandle handle) const
	{
		if (handle.generation == 0 || handle.index >= mSlots.size())
			return nullptr;
		const Slot& s = mSlots[handle.index];
		return s.generation == handle.generation ? s.object : nullptr;
	}
	/// Where the slot `handle` names lies, for asking ahead (null for one outside the table).
	const void* Address(SlotHandle handle) const { return handle.index < mSlots.size() ? &mSlots[handle.index] : nullptr; }
	size_t LiveCount() const { return mSlots.size() - mFree.size(); }
	/// How many slots were removed so far: while it stays the same, every handle taken reads what
	/// it read when taken.
	uint64_t Removals() const { return mRemovals; }
	/// Room for `live` slots in use at once: neither the table nor its free list grows below that.
	void Reserve(size_t live);

private:
	struct Slot
	{
		void* object = nullptr;
		uint32_t generation = 0;
	};
	SlotHandle AddNew(void* object);
	SlotHandle Fill(uint32_t index, void* object)
	{
		Slot& s = mSlots[index];
		s.object = object;
		if (++s.generation == 0)
			s.generation = 1;
		return {index, s.generation};
	}
	std::vector<Slot> mSlots;
	std::vector<uint32_t> mFree;
	uint64_t mRemovals = 0;
};

/// Weak reference to a GameObject or a Component (anything with `Handle()` and `Slots()`).
/// `ref == nullptr` is the "live" test: true when empty or when the target is gone.
template <class T>
class Ref
{
public:
	Ref() = default;
	Ref(std::nullptr_t) {}
	Ref(T* object)
	{
		if (object != nullptr)
		{
			mTable = object->Slots();
			mHandle = object->Handle();
		}
	}
	Ref(T& object) : Ref(&object) {}

	/// Converting constructor from a Ref to a derived type.
	template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	Ref(const Ref<U>& other) : Ref(other.Get())
	{
	}

	T* Get() const { return mTable == nullptr ? nullptr : static_cast<T*>(static_cast<typename T::SlotBase*>(mTable->Get(mHandle))); }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	explicit operator bool() const { return Get() != nullptr; }
	bool operator==(std::nullptr_t) const { return Get() == nullptr; }
	bool operator==(const Ref& other) const { return Get() == other.Get(); }
	bool operator==(const T* other) const { return Get() == other; }
	void Reset() { *this = Ref(); }
	/// The same handle in the same table as `other` (what Get reads, not what it answers): while it
	/// holds and the table's Removals() stays the same, both read what one of them read before.
	bool SameHandle(const Ref& other) const
	{
		return mTable == other.mTable && mHandle.index == other.mHandle.index && mHandle.generation == other.mHandle.generation;
	}
	/// The slot it names (which says nothing of whether the target is still there).
	SlotHandle Handle() const { return mHandle; }

private:
	const SlotTable* mTable = nullptr;
	SlotHandle mHandle;
};

} // namespace lineup
