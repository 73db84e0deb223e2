#pragma once
// World poses walked up a chain of parents with the three components of a position (and the four of
// a rotation) side by side in one SSE register. Every lane does exactly glm's float operations in
// glm's order (products, then sums left to right; a - b written as a + (-b), which IEEE defines as
// the same), so each result is glm's to the bit, zero signs included. The sync walks the pose of
// every collider and body that moved before each step, and on the plain path half its instructions
// went to moving single floats around.
#include "engine/core/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lineup::pose {

#if defined(__SSE2__)

using Lanes = __m128;

inline Lanes Load(const Vec3& v) { return _mm_set_ps(0.0f, v.z, v.y, v.x); }
/// Lanes x, y, z, w.
inline Lanes Load(const Quat& q) { return _mm_set_ps(q.w, q.z, q.y, q.x); }
/// As Load(v), in one read of 16 bytes: the 4 bytes after `v` must lie in the same object (they are
/// read, then cleared).
inline Lanes LoadFollowed(const Vec3& v)
{
	const Lanes xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
	return _mm_and_ps(_mm_loadu_ps(&v.x), xyz);
}

inline Vec3 ToVec3(Lanes v)
{
	alignas(16) float f[4];
	_mm_store_ps(f, v);
	return Vec3(f[0], f[1], f[2]);
}

inline Quat ToQuat(Lanes q)
{
	alignas(16) float f[4];
	_mm_store_ps(f, q);
	return Quat(f[3], f[0], f[1], f[2]);
}

template <int X, int Y, int Z, int W>
inline Lanes Shuffle(Lanes v)
{
	return _mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X));
}

/// glm::cross of the x, y, z lanes: (a.y*b.z - b.y*a.z, a.z*b.x - b.z*a.x, a.x*b.y - b.x*a.y).
/// The w lane is a.w*b.w - b.w*a.w.
inline Lanes Cross(Lanes a, Lanes b)
{
	return _mm_sub_ps(_mm_mul_ps(Shuffle<1, 2, 0, 3>(a), Shuffle<2, 0, 1, 3>(b)), _mm_mul_ps(Shuffle<1, 2, 0, 3>(b), Shuffle<2, 0, 1, 3>(a)));
}

/// glm's q * v: v + ((uv * q.w) + uuv) * 2, uv = cross(q.xyz, v), uuv = cross(q.xyz, uv).
inline Lanes Rotate(Lanes q, Lanes v)
{
	const Lanes uv = Cross(q, v);
	const Lanes uuv = Cross(q, uv);
	const Lanes w = Shuffle<3, 3, 3, 3>(q);
	return _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), _mm_set1_ps(2.0f)));
}

/// glm's p * q: w = p.w*q.w - p.x*q.x - p.y*q.y - p.z*q.z, x = p.w*q.x + p.x*q.w + p.y*q.z - p.z*q.y,
/// and y, z alike; the w lane's two middle terms are subtracted as added negations.
inline Lanes Multiply(Lanes p, Lanes q)
{
	const Lanes negateW = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
	const Lanes a = _mm_mul_ps(Shuffle<3, 3, 3, 3>(p), q);
	const Lanes b = _mm_xor_ps(_mm_mul_ps(Shuffle<0, 1, 2, 0>(p), Shuffle<3, 3, 3, 0>(q)), negateW);
	const Lanes c = _mm_xor_ps(_mm_mul_ps(Shuffle<1, 2, 0, 1>(p), Shuffle<2, 0, 1, 1>(q)), negateW);
	const Lanes d = _mm_mul_ps(Shuffle<2, 0, 1, 2>(p), Shuffle<1, 2, 0, 2>(q));
	return _mm_sub_ps(_mm_add_ps(_mm_add_ps(a, b), c), d);
}

/// position + rotation * (scale * p): a point of a child's frame in its parent's.
inline Lanes Place(Lanes position, Lanes rotation, Lanes scale, Lanes p) { return _mm_add_ps(position, Rotate(rotation, _mm_mul_ps(scale, p))); }

#else

struct Lanes
{
	Vec3 v{0.0f};
	Quat q{1.0f, 0.0f, 0.0f, 0.0f};
};
inline Lanes Load(const Vec3& v) { return {v, {}}; }
inline Lanes Load(const Quat& q) { return {Vec3(0.0f), q}; }
inline Lanes LoadFollowed(const Vec3& v) { return Load(v); }
inline Vec3 ToVec3(Lanes v) { return v.v; }
inline Quat ToQuat(Lanes q) { return q.q; }
inline Lanes Multiply(Lanes p, Lanes q) { return {Vec3(0.0f), p.q * q.q}; }
inline Lanes Place(Lanes position, Lanes rotation, Lanes scale, Lanes p) { return {position.v + rotation.q * (scale.v * p.v), {}}; }

#endif

/// Walks `p` (a point of `first`'s frame) and `q` (a rotation in it) up from `first` through all its
/// parents: as `p = u.LocalPosition() + u.LocalRotation() * (u.LocalScale() * p)` and
/// `q = u.LocalRotation() * q` for each in turn. `Node` is a Transform or anything shaped like one:
/// its local position and scale are each followed by 4 more bytes of the node (a Transform's by
/// its rotation and its parent).
template <class Node>
inline void WalkUp(const Node* first, Lanes& p, Lanes& q)
{
	for (const Node* u = first; u != nullptr; u = u->Parent())
	{
		const Lanes rotation = Load(u->LocalRotation());
		p = Place(LoadFollowed(u->LocalPosition()), rotation, LoadFollowed(u->LocalScale()), p);
		q = Multiply(rotation, q);
	}
}

/// WalkUp of two points of `first`'s frame at once, each with the operations WalkUp gives it.
template <class Node>
inline void WalkUp(const Node* first, Lanes& p, Lanes& p2, Lanes& q)
{
	for (const Node* u = first; u != nullptr; u = u->Parent())
	{
		const Lanes rotation = Load(u->LocalRotation());
		const Lanes position = LoadFollowed(u->LocalPosition());
		const Lanes scale = LoadFollowed(u->LocalScale());
		p = Place(position, rotation, scale, p);
		p2 = Place(position, rotation, scale, p2);
		q = Multiply(rotation, q);
	}
}

} // namespace lineup::pose
