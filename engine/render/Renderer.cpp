/*
 * Turns a DrawList into GL calls in a fixed order: clear, opaque meshes, blob shadows, transparent
 * meshes, then the UI on top. Init has to succeed before the first Draw, since it builds the
 * programs, meshes and buffers that Impl holds. The passes share GL state such as blending and the
 * depth mask, so each sets what it needs before drawing. Without a valid camera just the clear and
 * the UI remain.
 */
#include "engine/render/Renderer.h"

#include "engine/render/GlHeaders.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextCache.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

// The model matrix comes per instance as four columns in locations 2 to 5. Normals need the
// inverse scale: with an x scale of 2, the x component is divided by 4 and then doubled by the
// matrix, leaving one half. The max keeps a zero scale from dividing by zero.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main()
{
	mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
	vec4 world = model * vec4(aPosition, 1.0);
	// Inverse transpose of rotation x scale without a matrix inverse: divide by the squared scale.
	vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
	vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
	vWorld = world.xyz;
	vColor = aColor;
	gl_Position = uViewProjection * world;
}
)";

// The normal is normalised here because scaling and interpolation change its length. Ambient light
// runs from half strength on faces looking down to full on those looking up. With fog from 40 to
// 140, a point 90 units away is half fogged. The lower bound on the range avoids a division by
// zero when start and end are equal, and fog leaves alpha alone.
const char* const kLitFragment = R"(
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
layout(location = 0) out vec4 fragColor;
void main()
{
	vec3 n = normalize(vNormal);
	float diffuse = max(dot(n, uToLight), 0.0);
	float sky = 0.75 + 0.25 * n.y;
	vec3 lit = vColor.rgb * (uAmbient * sky + diffuse * uLightColor);
	float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
	fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// Doubling the quad's ±0.5 coordinates puts the edge midpoints at distance 1 from the centre, the
// radius at which the fragment shader reaches zero alpha. Location 1, the normal, is not needed.
const char* const kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec4 vColor;
void main()
{
	mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
	vLocal = aPosition.xz * 2.0;
	vColor = aColor;
	gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// Full opacity holds out to 0.45 of the radius and then falls smoothly to 0 at 1, so the corners
// of the quad, at about 1.41, stay invisible.
const char* const kBlobFragment = R"(
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main()
{
	float r = length(vLocal);
	fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
}
)";

// Maps pixels with the origin at the top left to clip space, flipping y. In an 800 × 600 viewport,
// (0, 0) becomes (-1, 1) and (400, 300) becomes (0, 0).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main()
{
	vUv = aUv;
	vColor = aColor;
	gl_Position = vec4(aPixel.x / uViewport.x * 2.0 - 1.0, 1.0 - aPixel.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// One shader serves text and plain rectangles: a rectangle samples a white pixel, which leaves its
// colour unchanged.
const char* const kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main()
{
	fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Uploaded as raw memory; the attribute pointers in Init have to match these fields.
struct UiVertex
{
	Vec2 pixel;
	Vec2 uv;
	Color color;
};

// A run of consecutive vertices drawn with one texture.
struct UiBatch
{
	GLuint texture;
	GLint first;
	GLsizei count;
};

// Lower bound for text both before and after shrinking, so a long text in a very narrow box can
// still stick out.
constexpr int kMinGlyphPixels = 6;

} // namespace

struct Renderer::Impl
{
	ShaderProgram lit, blob, ui;
	GpuMesh meshes[kMeshShapeCount];
	GpuMesh floorQuad;
	GLuint uiArray = 0, uiBuffer = 0, white = 0;
	TextCache text;
	RenderStats stats;
	std::vector<MeshInstance> blobInstances;
	std::vector<UiVertex> uiVertices;
	std::vector<UiBatch> uiBatches;

	// GL ignores the name 0 in these calls, so this also works when Init stopped before creating
	// the objects.
	~Impl()
	{
		glDeleteTextures(1, &white);
		glDeleteBuffers(1, &uiBuffer);
		glDeleteVertexArrays(1, &uiArray);
	}

	// A list's index is its shape number, the same index Init used to fill `meshes`. Each shape
	// with instances costs one draw call.
	void DrawMeshes(const std::array<std::vector<MeshInstance>, kMeshShapeCount>& lists)
	{
		for (int s = 0; s < kMeshShapeCount; ++s)
		{
			if (lists[s].empty())
				continue;
			meshes[s].DrawInstanced(lists[s].data(), lists[s].size());
			++stats.drawCalls;
			stats.instances += lists[s].size();
			stats.triangles += lists[s].size() * meshes[s].TriangleCount();
		}
	}

	void Quad(GLuint texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color)
	{
		// Taken before the insert, so it is the index of this quad's first vertex.
		const GLint first = static_cast<GLint>(uiVertices.size());
		const UiVertex a{min, uvMin, color}, b{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
		const UiVertex c{max, uvMax, color}, d{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
		// Two triangles without an index buffer, hence 6 vertices per quad. Their winding does not
		// matter because Draw turns culling off for the UI.
		uiVertices.insert(uiVertices.end(), {a, d, c, a, c, b});
		// Only neighbours with the same texture merge. Merging across other items would change
		// which one is painted on top.
		if (!uiBatches.empty() && uiBatches.back().texture == texture)
			uiBatches.back().count += 6;
		else
			uiBatches.push_back({texture, first, 6});
	}

	void AddText(const UiItem& item)
	{
		const Vec2 box = item.max - item.min;
		int pixels = std::max(static_cast<int>(std::lround(item.glyphPixels)), kMinGlyphPixels);
		const TextCache::Line* line = text.Get(item.text, pixels);
		if (line == nullptr)
			return;
		if (box.x > 0.0f && static_cast<float>(line->width) > box.x)
		{
			pixels = std::max(static_cast<int>(std::floor(static_cast<float>(pixels) * box.x / static_cast<float>(line->width))), kMinGlyphPixels);
			line = text.Get(item.text, pixels);
			if (line == nullptr)
				return;
		}
		const Vec2 size(static_cast<float>(line->width), static_cast<float>(line->height));
		// Centres the line on both axes; an empty box therefore acts as an anchor point. Whole
		// pixels keep the texture's texels on screen pixels, so the glyphs stay sharp.
		const Vec2 at = glm::round((item.min + item.max) * 0.5f - size * 0.5f);
		Quad(line->texture, at, at + size, {0, 0}, {1, 1}, item.color);
	}

	void DrawUi(const DrawList& list, int width, int height)
	{
		// The vectors are cleared rather than recreated, which keeps their memory for the next
		// frame.
		uiVertices.clear();
		uiBatches.clear();
		for (const UiItem& item : list.ui)
		{
			if (item.kind == UiItem::Kind::Rect)
				Quad(white, item.min, item.max, {0, 0}, {1, 1}, item.color);
			else
				AddText(item);
		}
		// Counts the items asked for, including texts that produced no quad.
		stats.uiItems = list.ui.size();
		if (uiVertices.empty())
			return;
		ui.Use();
		glUniform2f(ui.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
		glUniform1i(ui.Uniform("uTexture"), 0);
		glActiveTexture(GL_TEXTURE0);
		glBindVertexArray(uiArray);
		glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
		// Replaces the whole store each frame, so the vertex count can vary freely.
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
		// Batches follow the list's order, so later items cover earlier ones.
		for (const UiBatch& b : uiBatches)
		{
			glBindTexture(GL_TEXTURE_2D, b.texture);
			glDrawArrays(GL_TRIANGLES, b.first, b.count);
			++stats.drawCalls;
		}
		glBindVertexArray(0);
	}
};

// Both are defined here, where Impl is complete, because unique_ptr needs its destructor to delete
// it.
Renderer::Renderer() : mImpl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(const std::filesystem::path& fontFile, std::string& error, std::string& warning)
{
	Impl& r = *mImpl;
	// Stops at the first program that does not build, leaving that one's message in `error`.
	if (!r.lit.Build("lit", kLitVertex, kLitFragment, error) || !r.blob.Build("blob", kBlobVertex, kBlobFragment, error) ||
		!r.ui.Build("ui", kUiVertex, kUiFragment, error))
		return false;
	// Relies on the shapes being numbered from 0 to kMeshShapeCount - 1.
	for (int s = 0; s < kMeshShapeCount; ++s)
		r.meshes[s].Upload(BuildPrimitiveMesh(static_cast<MeshShape>(s)));
	r.floorQuad.Upload(BuildFloorQuad());

	glGenVertexArrays(1, &r.uiArray);
	glGenBuffers(1, &r.uiBuffer);
	// The vertex array records the layout and the buffer each pointer call reads from, so DrawUi
	// can restore all of it with one bind.
	glBindVertexArray(r.uiArray);
	glBindBuffer(GL_ARRAY_BUFFER, r.uiBuffer);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, pixel)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, color)));
	glBindVertexArray(0);

	const uint8_t whitePixel[4] = {255, 255, 255, 255};
	glGenTextures(1, &r.white);
	glBindTexture(GL_TEXTURE_2D, r.white);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
	// The default minifying filter expects mipmaps, and this texture has a single level; without
	// this it would be incomplete.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

	std::string fontError;
	if (!r.text.Open(fontFile, fontError))
		warning = fontError + "; texts are not drawn";
	// GL keeps an error flag until it is read, so one check covers all the setup calls above.
	const GLenum glError = glGetError();
	if (glError != GL_NO_ERROR)
	{
		error = "OpenGL error " + std::to_string(glError) + " while setting up the renderer";
		return false;
	}
	return true;
}

const RenderStats& Renderer::Stats() const
{
	return mImpl->stats;
}

void Renderer::Draw(const DrawList& list, int width, int height)
{
	Impl& r = *mImpl;
	r.stats = RenderStats{};
	const ViewCamera& cam = list.camera;
	glViewport(0, 0, width, height);
	glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
	// glClear obeys the depth mask, so depth writes have to be on here or old depths would
	// survive.
	glDepthMask(GL_TRUE);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

	if (cam.valid)
	{
		const Mat4 viewProjection = cam.projection * cam.view;
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LEQUAL);
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		// The view mirrors z (see ViewCamera), so outward faces arrive clockwise.
		glFrontFace(GL_CW);
		glDisable(GL_BLEND);

		r.lit.Use();
		glUniformMatrix4fv(r.lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
		// The direction must not have zero length, which cannot be normalised.
		const Vec3 toLight = glm::normalize(lighting.toLight);
		glUniform3fv(r.lit.Uniform("uToLight"), 1, glm::value_ptr(toLight));
		glUniform3fv(r.lit.Uniform("uLightColor"), 1, glm::value_ptr(lighting.lightColor));
		glUniform1f(r.lit.Uniform("uAmbient"), lighting.ambient);
		glUniform3fv(r.lit.Uniform("uEye"), 1, glm::value_ptr(cam.eye));
		// Fog fades to the clear colour, so distant objects merge into the background.
		glUniform3f(r.lit.Uniform("uFogColor"), cam.background.r, cam.background.g, cam.background.b);
		glUniform2f(r.lit.Uniform("uFog"), lighting.fogStart, lighting.fogEnd);
		r.DrawMeshes(list.opaque);

		glEnable(GL_BLEND);
		glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); // frames stay opaque
		// Transparent surfaces are still tested against the opaque depths but do not hide each
		// other.
		glDepthMask(GL_FALSE);
		if (!list.shadows.empty())
		{
			r.blobInstances.clear();
			// The quad is 1 unit wide, so twice the radius scales it to the shadow's diameter.
			for (const BlobShadow& s : list.shadows)
				r.blobInstances.push_back({glm::scale(glm::translate(Mat4(1.0f), s.center), Vec3(s.radius * 2.0f, 1.0f, s.radius * 2.0f)), Color(0.0f, 0.0f, 0.0f, s.opacity)});
			r.blob.Use();
			glUniformMatrix4fv(r.blob.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
			glEnable(GL_POLYGON_OFFSET_FILL);
			// Pulls the shadows slightly toward the viewer in depth, so they do not flicker
			// against the floor they lie on.
			glPolygonOffset(-1.0f, -2.0f);
			r.floorQuad.DrawInstanced(r.blobInstances.data(), r.blobInstances.size());
			glDisable(GL_POLYGON_OFFSET_FILL);
			++r.stats.drawCalls;
		}
		// Uniform values stay with their program, so those set for the opaque pass still hold.
		r.lit.Use();
		r.DrawMeshes(list.transparent);
		glDepthMask(GL_TRUE);
	}

	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); // frames stay opaque
	r.DrawUi(list, width, height);
	glDisable(GL_BLEND);
	// Comes after DrawUi, whose batches refer to textures obtained from the cache.
	r.text.EndFrame();
}

} // namespace lineup
