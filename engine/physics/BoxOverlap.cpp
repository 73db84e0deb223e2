#include "engine/physics/BoxOverlap.h"

#include <cmath>

namespace lineup {

bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb)
{
	// Keeps cross products of nearly parallel edges from deciding on rounding noise.
	constexpr float kParallel = 1e-6f;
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

} // namespace lineup
