/*
 * Builds vertex and index lists for a fixed set of shapes. The solid shapes add vertices with
 * AddVertex and hand triangles in any corner order to AddOutwardTriangle, which settles the
 * winding; FlatSquare writes its indices itself. Faces that meet at a sharp edge have their own
 * vertices, since a vertex carries a single normal.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>

namespace lineup {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24; ///< around the y axis
constexpr int kRings = 16;    ///< pole to pole (even, so a capsule splits at the equator)

uint32_t AddVertex(MeshData& m, const Vec3& p, const Vec3& n)
{
	m.vertices.push_back({p, glm::normalize(n)});
	return static_cast<uint32_t>(m.vertices.size() - 1);
}

/// Adds a triangle wound counter-clockwise seen from outside a convex shape around the origin;
/// zero-area triangles (at poles) are dropped.
void AddOutwardTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c)
{
	const Vec3& pa = m.vertices[a].position;
	const Vec3& pb = m.vertices[b].position;
	const Vec3& pc = m.vertices[c].position;
	// The cross product is twice the triangle's area in length, and its direction gives the side
	// the current winding faces.
	const Vec3 n = glm::cross(pb - pa, pc - pa);
	if (glm::dot(n, n) < 1e-12f)
		return;
	// The sum is three times the centroid, and only the sign matters. A negative result means the
	// face looks toward the origin, so two corners swap. A face whose plane passes through the
	// origin gives 0 and cannot be decided this way.
	if (glm::dot(n, pa + pb + pc) < 0.0f)
		std::swap(b, c);
	m.indices.insert(m.indices.end(), {a, b, c});
}

MeshData Box()
{
	MeshData m;
	const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
	for (const Vec3& n : normals)
	{
		// Picks an axis in the face's plane: x for the top and bottom, y for the four sides. The
		// cross product then gives the other one.
		const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
		const Vec3 v = glm::cross(n, u);
		const Vec3 c = n * 0.5f;
		const uint32_t i0 = AddVertex(m, c - u * 0.5f - v * 0.5f, n);
		const uint32_t i1 = AddVertex(m, c + u * 0.5f - v * 0.5f, n);
		const uint32_t i2 = AddVertex(m, c + u * 0.5f + v * 0.5f, n);
		const uint32_t i3 = AddVertex(m, c - u * 0.5f + v * 0.5f, n);
		AddOutwardTriangle(m, i0, i1, i2);
		AddOutwardTriangle(m, i0, i2, i3);
	}
	return m;
}

/// A sphere of radius 0.5 whose upper half is lifted by `halfGap` and lower half lowered by it; the
/// band between the two equator rings is the capsule's straight part.
MeshData RoundShape(float halfGap)
{
	MeshData m;
	std::vector<uint32_t> rings; // first vertex index of each ring
	for (int i = 0; i <= kRings; ++i)
	{
		const float theta = kPi * static_cast<float>(i) / kRings;
		// A capsule emits its equator ring twice, giving 18 rings instead of 17. With halfGap 0.5
		// they sit at y = 0.5 and y = -0.5 with the same normals, so the wall between them is
		// shaded as straight.
		const int copies = (halfGap > 0.0f && i == kRings / 2) ? 2 : 1;
		for (int copy = 0; copy < copies; ++copy)
		{
			const bool upper = i < kRings / 2 || (i == kRings / 2 && copy == 0);
			const float shift = halfGap == 0.0f ? 0.0f : (upper ? halfGap : -halfGap);
			rings.push_back(static_cast<uint32_t>(m.vertices.size()));
			// Each ring has 25 vertices, the last at the first one's place, so j + 1 below needs
			// no wrap-around.
			for (int j = 0; j <= kSegments; ++j)
			{
				const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
				const Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
				AddVertex(m, n * 0.5f + Vec3(0, shift, 0), n);
			}
		}
	}
	// Joins neighbouring rings with two triangles per segment. At each pole one of the two has no
	// area and is dropped, which leaves 720 triangles for the sphere and 768 for the capsule.
	for (size_t r = 0; r + 1 < rings.size(); ++r)
		for (int j = 0; j < kSegments; ++j)
		{
			const uint32_t a = rings[r] + j, b = rings[r] + j + 1;
			const uint32_t c = rings[r + 1] + j, d = rings[r + 1] + j + 1;
			AddOutwardTriangle(m, a, c, b);
			AddOutwardTriangle(m, b, c, d);
		}
	return m;
}

// The wall and the caps do not share vertices: wall normals point sideways and cap normals along
// y. The wall spans y = -1 to 1.
MeshData Cylinder()
{
	MeshData m;
	for (int j = 0; j < kSegments; ++j)
	{
		const float p0 = 2.0f * kPi * static_cast<float>(j) / kSegments;
		const float p1 = 2.0f * kPi * static_cast<float>(j + 1) / kSegments;
		const Vec3 n0(std::sin(p0), 0, std::cos(p0)), n1(std::sin(p1), 0, std::cos(p1));
		const uint32_t a = AddVertex(m, n0 * 0.5f + Vec3(0, -1, 0), n0);
		const uint32_t b = AddVertex(m, n1 * 0.5f + Vec3(0, -1, 0), n1);
		const uint32_t c = AddVertex(m, n0 * 0.5f + Vec3(0, 1, 0), n0);
		const uint32_t d = AddVertex(m, n1 * 0.5f + Vec3(0, 1, 0), n1);
		AddOutwardTriangle(m, a, b, c);
		AddOutwardTriangle(m, b, d, c);
	}
	// Each cap is a fan around its centre. The same corner order serves both ends because
	// AddOutwardTriangle flips it where needed.
	for (float y : {1.0f, -1.0f})
	{
		const Vec3 n(0, y, 0);
		const uint32_t centre = AddVertex(m, Vec3(0, y, 0), n);
		for (int j = 0; j < kSegments; ++j)
		{
			const float p0 = 2.0f * kPi * static_cast<float>(j) / kSegments;
			const float p1 = 2.0f * kPi * static_cast<float>(j + 1) / kSegments;
			const uint32_t a = AddVertex(m, Vec3(std::sin(p0) * 0.5f, y, std::cos(p0) * 0.5f), n);
			const uint32_t b = AddVertex(m, Vec3(std::sin(p1) * 0.5f, y, std::cos(p1) * 0.5f), n);
			AddOutwardTriangle(m, centre, a, b);
		}
	}
	return m;
}

MeshData FlatSquare(float side)
{
	MeshData m;
	const float h = side * 0.5f;
	const Vec3 up(0, 1, 0);
	// The square lies in a plane through the origin, where AddOutwardTriangle's outward test gives
	// 0, so the winding is written by hand.
	AddVertex(m, {-h, 0, -h}, up);
	AddVertex(m, {h, 0, -h}, up);
	AddVertex(m, {h, 0, h}, up);
	AddVertex(m, {-h, 0, h}, up);
	// Counter-clockwise seen from above: (-,-) -> (-,+) -> (+,+) turns about +y.
	m.indices = {0, 3, 2, 0, 2, 1};
	return m;
}

} // namespace

MeshData BuildPrimitiveMesh(MeshShape shape)
{
	switch (shape)
	{
	case MeshShape::Box: return Box();
	case MeshShape::Sphere: return RoundShape(0.0f);
	case MeshShape::Capsule: return RoundShape(0.5f);
	case MeshShape::Cylinder: return Cylinder();
	case MeshShape::Plane: return FlatSquare(10.0f);
	}
	// Reached only by a value outside the listed shapes, which gets a box.
	return Box();
}

MeshData BuildFloorQuad()
{
	return FlatSquare(1.0f);
}

} // namespace lineup
