// The sync's pose walk in SSE lanes gives glm's floats to the bit, zero signs included: the poses
// it pushes to Bullet are the ones the transforms' own Position and Rotation compute.
#include "engine/physics/PoseWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace lineup::testing {
namespace {

/// Shaped like a Transform as far as the walk reads one.
struct Node
{
	Vec3 position{0.0f};
	Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
	Vec3 scale{1.0f};
	const Node* parent = nullptr;

	const Vec3& LocalPosition() const { return position; }
	const Quat& LocalRotation() const { return rotation; }
	const Vec3& LocalScale() const { return scale; }
	const Node* Parent() const { return parent; }
};

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

TEST(PoseWalk, GivesGlmsFloatsUpEveryChain)
{
	// Chains of one to five transforms whose parts are drawn from families where the bits are most
	// easily lost: identity parts (the level roots, which turn +0 and -0 into each other), signed
	// zeros, axis-aligned quarter turns, negative and uneven scales, large and tiny offsets, and
	// values at random. The start point is a collider's centre (often zero) or a body's origin.
	std::mt19937 random(20261226);
	std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
	auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
	auto component = [&]() -> float {
		switch (pick(6))
		{
		case 0: return 0.0f;
		case 1: return -0.0f;
		case 2: return 1.0f;
		case 3: return 1e6f * unit(random);
		case 4: return 1e-6f * unit(random);
		default: return 8.0f * unit(random);
		}
	};
	auto vec = [&] { return Vec3(component(), component(), component()); };
	auto rotation = [&]() -> Quat {
		switch (pick(4))
		{
		case 0: return Quat(1.0f, 0.0f, 0.0f, 0.0f);
		case 1: return Quat(0.70710677f, 0.0f, pick(2) ? 0.70710677f : -0.70710677f, 0.0f);
		case 2: return Quat(-0.0f, 0.0f, 1.0f, -0.0f);
		default: return glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random)));
		}
	};
	auto scale = [&]() -> Vec3 {
		switch (pick(3))
		{
		case 0: return Vec3(1.0f);
		case 1: return Vec3(-1.0f, 1.0f, 2.5f);
		default: return vec();
		}
	};
	int mismatches = 0;
	for (int n = 0; n < 100000; ++n)
	{
		std::vector<Node> chain(1 + pick(5));
		for (size_t k = 0; k < chain.size(); ++k)
		{
			chain[k] = {pick(3) == 0 ? Vec3(0.0f) : vec(), rotation(), scale(), k + 1 < chain.size() ? &chain[k + 1] : nullptr};
		}
		const Vec3 start = pick(2) ? Vec3(0.0f) : vec();
		const Quat turn = rotation();

		Vec3 expectP = start;
		Quat expectQ = turn;
		for (const Node* u = &chain[0]; u != nullptr; u = u->Parent())
		{
			expectP = u->LocalPosition() + u->LocalRotation() * (u->LocalScale() * expectP);
			expectQ = u->LocalRotation() * expectQ;
		}
		pose::Lanes p = pose::Load(start);
		pose::Lanes q = pose::Load(turn);
		pose::WalkUp(&chain[0], p, q);
		const Vec3 gotP = pose::ToVec3(p);
		const Quat gotQ = pose::ToQuat(q);
		if (!SameBits(gotP, expectP) || !SameBits(gotQ, expectQ))
		{
			if (++mismatches <= 5)
				ADD_FAILURE() << "chain of " << chain.size() << ": position (" << gotP.x << ", " << gotP.y << ", " << gotP.z << ") against ("
							  << expectP.x << ", " << expectP.y << ", " << expectP.z << "), rotation (" << gotQ.w << ", " << gotQ.x << ", "
							  << gotQ.y << ", " << gotQ.z << ") against (" << expectQ.w << ", " << expectQ.x << ", " << expectQ.y << ", "
							  << expectQ.z << ")";
		}
	}
	EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace lineup::testing
