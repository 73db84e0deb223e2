// The list kept in pieces of the block pool: every element where it was put across piece
// boundaries, elements that never move as it grows, copies, moves and clear keeping the pieces.
#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/core/PieceList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lineup {
namespace {

using Small = PieceList<Vec3, 4>;

Vec3 Nth(size_t i) { return Vec3(static_cast<float>(i), 0.5f * static_cast<float>(i), -static_cast<float>(i)); }

TEST(PieceList, HoldsWhatAPlainListHoldsAcrossPieceBoundaries)
{
	// Empty, within one piece, exactly full pieces, one past, many pieces.
	for (const size_t count : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 37u})
	{
		Small list;
		std::vector<Vec3> plain;
		std::vector<const Vec3*> places;
		for (size_t i = 0; i < count; ++i)
		{
			list.push_back(Nth(i));
			plain.push_back(Nth(i));
			places.push_back(&list.back());
		}
		ASSERT_EQ(list.size(), count);
		EXPECT_EQ(list.empty(), count == 0);
		EXPECT_EQ(list.capacity(), (count + 3) / 4 * 4) << "one piece at a time";
		for (size_t i = 0; i < count; ++i)
		{
			EXPECT_EQ(list[i], plain[i]) << count << " at " << i;
			EXPECT_EQ(&list[i], places[i]) << "an element moved as the list grew";
		}
		EXPECT_EQ(std::vector<Vec3>(list.begin(), list.end()), plain) << count;
		size_t back = count;
		for (auto it = list.end(); it != list.begin();)
			EXPECT_EQ(*--it, plain[--back]);

		const Small copy = list;
		EXPECT_EQ(copy, list);
		if (count > 0)
		{
			EXPECT_NE(&copy[0], &list[0]) << "a copy owns its pieces";
		}
		Small moved = std::move(Small(list));
		EXPECT_EQ(moved, list);
	}
}

TEST(PieceList, ClearKeepsThePiecesAndReserveTakesThemAhead)
{
	Small list;
	list.reserve(10);
	EXPECT_EQ(list.capacity(), 12u);
	EXPECT_TRUE(list.empty());
	for (size_t i = 0; i < 12; ++i)
		list.emplace_back(Nth(i));
	const Vec3* first = &list[0];
	list.clear();
	EXPECT_TRUE(list.empty());
	EXPECT_EQ(list.capacity(), 12u);
	list.push_back(Nth(7));
	EXPECT_EQ(&list[0], first) << "the pieces serve again after clear";
	EXPECT_EQ(list[0], Nth(7));
	list.assign(6, Nth(3));
	EXPECT_EQ(std::vector<Vec3>(list.begin(), list.end()), std::vector<Vec3>(6, Nth(3)));

	Small other;
	other.push_back(Nth(1));
	other = list;
	EXPECT_EQ(other, list);
	other.push_back(Nth(2));
	EXPECT_FALSE(other == list);
}

TEST(PieceList, PiecesComeFromTheBlockPoolAndGoBackToIt)
{
	PieceList<Vec3> list;
	list.reserve(1000);
	const blockpool::Stats made = blockpool::ThisThread();
	{
		PieceList<Vec3> second;
		second.reserve(1000);
	}
	// The second list's pieces went back to the pool and serve a third list without new blocks.
	const blockpool::Stats before = blockpool::ThisThread();
	PieceList<Vec3> third;
	third.reserve(1000);
	const blockpool::Stats after = blockpool::ThisThread();
	EXPECT_GT(before.fresh, made.fresh) << "the pieces are the pool's blocks";
	EXPECT_EQ(after.fresh, before.fresh);
	EXPECT_GT(after.reused, before.reused);
}

// What a reader keeping something worked out from the elements relies on: every way of changing an
// element already held moves Rewrites(), appending and reading do not.
TEST(PieceList, RewritesCountEveryChangeOfHeldElementsAndNoAppend)
{
	struct Case
	{
		const char* what;
		std::function<void(Small&)> op;
		bool rewrites;
	};
	const Case cases[] = {
		{"push_back across a piece", [](Small& l) { for (int i = 0; i < 6; ++i) l.push_back(Vec3(1.0f)); }, false},
		{"emplace_back", [](Small& l) { l.emplace_back(1.0f, 2.0f, 3.0f); }, false},
		{"reserve", [](Small& l) { l.reserve(40); }, false},
		{"reads of a const list", [](Small& l) { const Small& c = l; Vec3 sum = c[0] + c.back(); for (const Vec3& v : c) sum += v; (void)sum; }, false},
		{"operator[] of a non-const list", [](Small& l) { l[2] = Vec3(9.0f); }, true},
		{"back() of a non-const list", [](Small& l) { l.back().x = 7.0f; }, true},
		{"a non-const iterator", [](Small& l) { *l.begin() = Vec3(5.0f); }, true},
		{"clear", [](Small& l) { l.clear(); }, true},
		{"assign", [](Small& l) { l.assign(3, Vec3(2.0f)); }, true},
		{"copy assignment into it", [](Small& l) { Small other; other.push_back(Vec3(4.0f)); l = other; }, true},
		{"move assignment into it", [](Small& l) { Small other; other.push_back(Vec3(4.0f)); l = std::move(other); }, true},
		{"moved from", [](Small& l) { Small taken(std::move(l)); }, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Small list;
		for (int i = 0; i < 5; ++i)
			list.push_back(Vec3(static_cast<float>(i)));
		const uint64_t before = list.Rewrites();
		c.op(list);
		EXPECT_EQ(list.Rewrites() != before, c.rewrites);
	}
}

} // namespace
} // namespace lineup
