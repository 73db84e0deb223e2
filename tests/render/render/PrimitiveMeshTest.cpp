/*
 * Checks the built-in meshes by measuring their triangles rather than comparing vertex lists, so
 * tessellation may change freely. The parameterised tests run once for each row of kShapes,
 * comparing extent, enclosed volume and normals with the row; the floor quad has a test of its
 * own.
 */
#include "engine/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lineup {
namespace {

struct ShapeCase
{
	MeshShape shape;
	Vec3 min;
	Vec3 max;
	float volume; ///< 0 for the open plane
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << MeshShapeName(c.shape); }

constexpr float kPi = 3.14159265f;

// Volumes follow from the sizes: the capsule is a cylinder of radius 0.5 and height 1 (0.785) plus
// the two half spheres of its ends (0.524), about 1.309.
const ShapeCase kShapes[] = {
	{MeshShape::Box, Vec3(-0.5f), Vec3(0.5f), 1.0f},
	{MeshShape::Sphere, Vec3(-0.5f), Vec3(0.5f), 4.0f / 3.0f * kPi * 0.125f},
	{MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f},
	{MeshShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, kPi * 0.25f * 2.0f},
	{MeshShape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, 0.0f},
};

class PrimitiveMeshTest : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndEnclosesItsVolumeWoundOutward)
{
	const ShapeCase& c = GetParam();
	const MeshData m = BuildPrimitiveMesh(c.shape);
	ASSERT_FALSE(m.indices.empty());
	// Whole triangles only, which also keeps the i + 1 and i + 2 below within the list.
	ASSERT_EQ(m.indices.size() % 3, 0u);

	// Starts inside out, so the first vertex sets both corners.
	Vec3 lo(1e9f), hi(-1e9f);
	for (const auto& v : m.vertices)
	{
		lo = glm::min(lo, v.position);
		hi = glm::max(hi, v.position);
	}
	for (int k = 0; k < 3; ++k)
	{
		EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << MeshShapeName(c.shape) << " axis " << k;
		EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << MeshShapeName(c.shape) << " axis " << k;
	}

	// Signed volume by the divergence theorem: positive only if every face winds outward.
	double volume = 0.0;
	for (size_t i = 0; i < m.indices.size(); i += 3)
	{
		const Vec3& a = m.vertices[m.indices[i]].position;
		const Vec3& b = m.vertices[m.indices[i + 1]].position;
		const Vec3& d = m.vertices[m.indices[i + 2]].position;
		// The triangle and the origin span a tetrahedron with this signed volume. Parts outside
		// the mesh cancel out over a closed surface, so the origin need not be inside.
		volume += glm::dot(a, glm::cross(b, d)) / 6.0;
	}
	// The plane encloses nothing; its winding is covered by the normals test.
	if (c.volume > 0.0f)
	{
		// Flat triangles cut inside a curved surface and enclose slightly less than the exact
		// volume, hence 3 percent.
		EXPECT_NEAR(volume, c.volume, c.volume * 0.03) << MeshShapeName(c.shape);
	}
}

TEST_P(PrimitiveMeshTest, VertexNormalsAgreeWithTheFacesTheyBelongTo)
{
	const ShapeCase& c = GetParam();
	const MeshData m = BuildPrimitiveMesh(c.shape);
	for (const auto& v : m.vertices)
		ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
	for (size_t i = 0; i < m.indices.size(); i += 3)
	{
		const auto& a = m.vertices[m.indices[i]];
		const auto& b = m.vertices[m.indices[i + 1]];
		const auto& d = m.vertices[m.indices[i + 2]];
		const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
		// The cross product points to the side the winding faces. It is zero for a triangle
		// without area, so such a triangle fails too.
		ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << MeshShapeName(c.shape) << " triangle " << i / 3;
	}
}

// The shape's name becomes the test's suffix, so it must be unique among the rows and hold nothing
// but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, testing::ValuesIn(kShapes),
	[](const testing::TestParamInfo<ShapeCase>& info) { return std::string(MeshShapeName(info.param.shape)); });

TEST(FloorQuadTest, IsAUnitSquareFacingUp)
{
	const MeshData m = BuildFloorQuad();
	ASSERT_EQ(m.TriangleCount(), 2u);
	for (const auto& v : m.vertices)
	{
		EXPECT_FLOAT_EQ(std::abs(v.position.x), 0.5f);
		EXPECT_FLOAT_EQ(std::abs(v.position.z), 0.5f);
		EXPECT_FLOAT_EQ(v.position.y, 0.0f);
	}
	// Edges taken in index order, so a positive y means the first triangle is wound to face up.
	const Vec3 face = glm::cross(m.vertices[m.indices[1]].position - m.vertices[m.indices[0]].position,
		m.vertices[m.indices[2]].position - m.vertices[m.indices[0]].position);
	EXPECT_GT(face.y, 0.0f);
}

} // namespace
} // namespace lineup
