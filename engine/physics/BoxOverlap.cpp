#include "engine/physics/BoxOverlap.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lineup {

namespace {

// Keeps cross products of nearly parallel edges from deciding on rounding noise.
constexpr float kParallel = 1e-6f;

} // namespace

bool BoxesOverlapPlain(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb)
{
	const btMatrix3x3& a = ta.getBasis();
	const btMatrix3x3& b = tb.getBasis();
	const btVector3 ax[3] = {a.getColumn(0), a.getColumn(1), a.getColumn(2)};
	const btVector3 bx[3] = {b.getColumn(0), b.getColumn(1), b.getColumn(2)};
	const btVector3 d = tb.getOrigin() - ta.getOrigin();

	// b's axes in a's frame, and the centre offset in a's frame.
	float r[3][3];
	float absR[3][3];
	float t[3];
	for (int i = 0; i < 3; ++i)
	{
		t[i] = ax[i].dot(d);
		for (int j = 0; j < 3; ++j)
		{
			r[i][j] = ax[i].dot(bx[j]);
			absR[i][j] = std::fabs(r[i][j]) + kParallel;
		}
	}

	for (int i = 0; i < 3; ++i)
	{
		const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
		if (std::fabs(t[i]) > ha[i] + rb)
			return false;
	}
	for (int j = 0; j < 3; ++j)
	{
		const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
		const float s = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
		if (std::fabs(s) > ra + hb[j])
			return false;
	}
	// a's axis i crossed with b's axis j.
	for (int i = 0; i < 3; ++i)
	{
		const int i1 = (i + 1) % 3;
		const int i2 = (i + 2) % 3;
		for (int j = 0; j < 3; ++j)
		{
			const int j1 = (j + 1) % 3;
			const int j2 = (j + 2) % 3;
			const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
			const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
			const float s = t[i2] * r[i1][j] - t[i1] * r[i2][j];
			if (std::fabs(s) > ra + rb)
				return false;
		}
	}
	return true;
}

#if defined(__SSE2__)

bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb)
{
	// BoxesOverlapPlain with three axes to a register: every lane does the same float operations in
	// the same order as the plain test does for its axis (products and sums are rounded one by one;
	// the build contracts nothing), so each of the fifteen comparisons comes out the same. The plain
	// test stops at the first separating axis, which decides nothing but when it stops: here all
	// fifteen are compared. Lane 3 is left out of the answer.
	const btMatrix3x3& a = ta.getBasis();
	const btMatrix3x3& b = tb.getBasis();
	const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
	const __m128 parallel = _mm_set1_ps(kParallel);
	auto load = [](const btVector3& v) { return _mm_loadu_ps(static_cast<const float*>(v)); };
	auto fabs = [&](__m128 v) { return _mm_and_ps(v, magnitude); };
	auto add = [](__m128 x, __m128 y) { return _mm_add_ps(x, y); };
	auto mul = [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); };
	auto all = [](float x) { return _mm_set1_ps(x); };
	auto lane = [](__m128 v, int k) {
		switch (k)
		{
		case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
		case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
		default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
		}
	};
	// Lane j of `next` is lane (j + 1) % 3, of `after` lane (j + 2) % 3.
	auto next = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); };
	auto after = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); };

	// Row k of a's basis holds component k of a's three axes: lane i of a product with it is that
	// component of a's axis i.
	const __m128 a0 = load(a[0]);
	const __m128 a1 = load(a[1]);
	const __m128 a2 = load(a[2]);
	const btVector3 dv = tb.getOrigin() - ta.getOrigin();
	// Lane i: a's axis i dotted with the offset; column j lane i: with b's axis j.
	const __m128 t = add(add(mul(a0, all(dv.x())), mul(a1, all(dv.y()))), mul(a2, all(dv.z())));
	__m128 c0 = add(add(mul(a0, all(b[0][0])), mul(a1, all(b[1][0]))), mul(a2, all(b[2][0])));
	__m128 c1 = add(add(mul(a0, all(b[0][1])), mul(a1, all(b[1][1]))), mul(a2, all(b[2][1])));
	__m128 c2 = add(add(mul(a0, all(b[0][2])), mul(a1, all(b[1][2]))), mul(a2, all(b[2][2])));
	const __m128 hav = load(ha);
	const __m128 hbv = load(hb);

	// a's faces: lane i.
	const __m128 absC0 = add(fabs(c0), parallel);
	const __m128 absC1 = add(fabs(c1), parallel);
	const __m128 absC2 = add(fabs(c2), parallel);
	const __m128 rbA = add(add(mul(lane(hbv, 0), absC0), mul(lane(hbv, 1), absC1)), mul(lane(hbv, 2), absC2));
	__m128 apart = _mm_cmpgt_ps(fabs(t), add(hav, rbA));

	// Rows of r (lane j: r[i][j]) for b's faces and the cross axes.
	__m128 c3 = _mm_setzero_ps();
	_MM_TRANSPOSE4_PS(c0, c1, c2, c3);
	const __m128 row[3] = {c0, c1, c2};
	const __m128 absRow[3] = {add(fabs(c0), parallel), add(fabs(c1), parallel), add(fabs(c2), parallel)};
	const __m128 ti[3] = {lane(t, 0), lane(t, 1), lane(t, 2)};
	const __m128 hai[3] = {lane(hav, 0), lane(hav, 1), lane(hav, 2)};

	// b's faces: lane j.
	const __m128 raB = add(add(mul(hai[0], absRow[0]), mul(hai[1], absRow[1])), mul(hai[2], absRow[2]));
	const __m128 sB = add(add(mul(ti[0], row[0]), mul(ti[1], row[1])), mul(ti[2], row[2]));
	apart = _mm_or_ps(apart, _mm_cmpgt_ps(fabs(sB), add(raB, hbv)));

	// a's axis i crossed with b's axis j: lane j.
	const __m128 hbNext = next(hbv);
	const __m128 hbAfter = after(hbv);
	for (int i = 0; i < 3; ++i)
	{
		const int i1 = (i + 1) % 3;
		const int i2 = (i + 2) % 3;
		const __m128 ra = add(mul(hai[i1], absRow[i2]), mul(hai[i2], absRow[i1]));
		const __m128 rb = add(mul(hbNext, after(absRow[i])), mul(hbAfter, next(absRow[i])));
		const __m128 s = _mm_sub_ps(mul(ti[i2], row[i1]), mul(ti[i1], row[i2]));
		apart = _mm_or_ps(apart, _mm_cmpgt_ps(fabs(s), add(ra, rb)));
	}
	return (_mm_movemask_ps(apart) & 7) == 0;
}

#else

bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) { return BoxesOverlapPlain(ta, ha, tb, hb); }

#endif

} // namespace lineup
