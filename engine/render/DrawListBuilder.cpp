/*
 * Walks the scene once, sending plain meshes straight to the draw list but only collecting figures
 * and widgets. Those wait because a figure's shadow ray needs the ground mask of the whole scene,
 * and widgets have to be ordered by depth with the screen's widgets last. Figures, particles and
 * UI are then appended in that order. The collecting vectors hold raw pointers into the scene and
 * are refilled by each build, so the scene's objects must stay in place until Build returns.
 */
#include "engine/render/DrawListBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Panel.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/render/FigurePose.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

/// Glyph heights of screen texts are given for a screen this many pixels high.
constexpr float kReferenceHeight = 1920.0f;
/// How far below a figure's feet the ground may be and still catch its shadow.
constexpr float kShadowReach = 8.0f;
/// Height above the ground at which a shadow has faded out.
constexpr float kShadowFadeHeight = 3.0f;

// Climbs from the widget's own object to its layout root and stops at the first panel that is not
// shown. The panel test comes before the root test so that a panel on the root itself still
// counts, while panels above the root do not.
bool HiddenByPanel(const Widget& widget)
{
	const GameObject* treeRoot = &widget.LayoutRoot().gameObject();
	for (const GameObject* o = &widget.gameObject(); o != nullptr; o = o->Parent())
	{
		if (const Panel* p = o->GetComponent<Panel>(); p != nullptr && !p->IsShown())
			return true;
		if (o == treeRoot)
			break;
	}
	return false;
}

// The object's own animator wins over one on a parent. The result may be null, and AddFigure then
// plays Idle on the world's game time.
const Animator* NearestAnimator(const GameObject& object)
{
	for (const GameObject* o = &object; o != nullptr; o = o->Parent())
		if (const Animator* a = o->GetComponent<Animator>())
			return a;
	return nullptr;
}

} // namespace

void DrawListBuilder::Build(World& world, const Vec2& viewport, DrawList& out)
{
	// Clear also resets the camera, so it has to run before the camera is set below.
	out.Clear();
	mFigures.clear();
	mScreenWidgets.clear();
	mWorldWidgets.clear();

	const Scene& scene = world.scene();
	out.camera = ViewCamera::FromScene(scene, viewport);
	const Tag groundTag(world.project().navWalkableTag);
	uint32_t groundMask = 0;

	for (const GameObject* o : scene.Objects())
	{
		if (o == nullptr || o->IsDestroyed() || !o->ActiveInHierarchy())
			continue;
		// The & 31 keeps the shift within the 32-bit mask, so layer 33 would share bit 1. Objects
		// skipped above add no bit.
		if (!groundTag.IsEmpty() && o->CompareTag(groundTag))
			groundMask |= 1u << (o->Layer() & 31);
		for (const auto& owned : o->Components())
		{
			const Component* c = owned.get();
			if (c->IsDestroyed() || !c->IsEnabled())
				continue;
			if (const auto* r = dynamic_cast<const MeshRenderer*>(c))
			{
				if (!r->IsShown())
					continue;
				// A skinned renderer passes the MeshRenderer cast too, so it has to be picked out
				// here before it is added as a plain mesh.
				if (dynamic_cast<const SkinnedMeshRenderer*>(r) != nullptr)
				{
					mFigures.push_back({r, o});
					continue;
				}
				MeshInstance m{o->transform().LocalToWorld(), r->MaterialColor()};
				// The threshold sits just under 1 so that a colour a rounding error short of full
				// alpha still draws as opaque.
				auto& lists = m.color.a < 0.999f ? out.transparent : out.opaque;
				lists[static_cast<int>(r->Mesh())].push_back(m);
			}
			else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c))
				mParticles.Observe(*ps);
			else if (const auto* w = dynamic_cast<const Widget*>(c))
			{
				if (HiddenByPanel(*w))
					continue;
				const Widget& root = w->LayoutRoot();
				if (!root.worldSpace)
				{
					mScreenWidgets.push_back(w);
					continue;
				}
				// The whole tree is placed by its root, so a root that does not project, or lies
				// beyond the far plane, drops each of its widgets.
				if (auto at = out.camera.Project(root.gameObject().transform().Position()))
					if (at->depth <= out.camera.farPlane)
						mWorldWidgets.push_back({w, at->depth});
			}
		}
	}

	for (const Figure& f : mFigures)
		AddFigure(world, f, groundMask, out);

	mParticles.Advance(world.time().FrameDeltaTime());
	mParticles.AppendTo(out);

	// Farthest first, so nearer trees cover farther ones. Widgets of one tree share their root's
	// depth, and the stable sort keeps them in the order the walk met them.
	std::stable_sort(mWorldWidgets.begin(), mWorldWidgets.end(), [](const WorldWidget& a, const WorldWidget& b) { return a.depth > b.depth; });
	for (const WorldWidget& w : mWorldWidgets)
		AddWidget(*w.widget, out, out.ui);
	for (const Widget* w : mScreenWidgets)
		AddWidget(*w, out, out.ui);
}

// Adds the body parts first and the shadow last, so the early return for missing ground drops only
// the shadow. Each part goes through its pose, then Fit, then the object's world matrix.
void DrawListBuilder::AddFigure(World& world, const Figure& figure, uint32_t groundMask, DrawList& out)
{
	const Transform& t = figure.object->transform();
	const Animator* animator = NearestAnimator(*figure.object);
	const FigurePose::Action action = animator == nullptr ? FigurePose::Action::Idle : FigurePose::ActionOfState(animator->CurrentState());
	const float seconds = animator == nullptr ? static_cast<float>(world.time().GameTime()) : animator->StateTime();
	const Mat4 model = t.LocalToWorld();
	const Color color = figure.renderer->MaterialColor();
	auto& lists = color.a < 0.999f ? out.transparent : out.opaque;
	const MeshShape body = figure.renderer->Mesh();
	const Mat4 fitted = model * FigurePose::Fit(body);
	for (const FigurePose::Part& part : FigurePose::Pose(action, seconds, body))
		lists[static_cast<int>(part.shape)].push_back({fitted * part.local, FigurePose::Shade(color, part.shade)});

	const Vec3 feet = t.TransformPoint(Vec3(0.0f, FigurePose::FeetHeight(body), 0.0f));
	const Vec3 scale = t.LossyScale();
	BlobShadow shadow;
	// A unit body mesh is one unit wide: the blob reaches a little past the figure's sides.
	shadow.radius = 0.5f * std::max(std::abs(scale.x), std::abs(scale.z));
	shadow.center = feet + Vec3(0.0f, 0.01f, 0.0f);
	// With no ground layer found, the blob stays just above the feet at its default opacity.
	if (groundMask != 0)
	{
		// The ray starts above the feet so that ground level with them, or slightly higher, is
		// still hit. The same distance is added to its length: a y scale of 2 starts it 1 unit up
		// and lets it travel 9, which is 8 below the feet.
		const float above = 0.5f * std::max(std::abs(scale.y), 0.1f);
		const auto hit = world.physics().Raycast(feet + Vec3(0.0f, above, 0.0f), Vec3(0.0f, -1.0f, 0.0f), above + kShadowReach, LayerMask{groundMask});
		if (!hit)
			return;
		shadow.center = hit->point + Vec3(0.0f, 0.01f, 0.0f);
		// Feet 1.5 above the hit halve the opacity, from 0.35 to 0.175. The upper clamp covers
		// ground higher than the feet, where the factor would pass 1.
		shadow.opacity *= std::clamp(1.0f - (feet.y - hit->point.y) / kShadowFadeHeight, 0.0f, 1.0f);
	}
	if (shadow.opacity > 0.0f)
		out.shadows.push_back(shadow);
}

// Build passes the list's own ui as `items`; only the camera is read from `list`, so growing the
// vector invalidates nothing used here.
void DrawListBuilder::AddWidget(const Widget& widget, const DrawList& list, std::vector<UiItem>& items) const
{
	const Widget::Rect r = widget.LayoutRect();
	const Widget& root = widget.LayoutRoot();
	UiItem item;
	if (root.worldSpace)
	{
		const auto at = list.camera.Project(root.gameObject().transform().Position());
		if (!at)
			return;
		const float ppu = list.camera.PixelsPerUnit(at->depth);
		item.min = at->pixels + r.min * ppu;
		item.max = at->pixels + r.max * ppu;
	}
	else
	{
		// Screen rectangles are fractions of the viewport: an x of 0.5 on a width of 1080 becomes
		// pixel 540.
		item.min = r.min * list.camera.viewport;
		item.max = r.max * list.camera.viewport;
	}

	if (const auto* panel = dynamic_cast<const Panel*>(&widget))
	{
		if (panel->color.a <= 0.0f)
			return;
		item.color = panel->color;
		items.push_back(item);
	}
	else if (const auto* slider = dynamic_cast<const Slider*>(&widget))
	{
		item.color = slider->backgroundColor;
		items.push_back(item);
		item.color = slider->fillColor;
		// The background has already been copied into the list, so the item can be reused with
		// only its right edge moved: 100 to 300 at a value of 0.25 ends at 150.
		item.max.x = item.min.x + (item.max.x - item.min.x) * slider->Value();
		if (slider->Value() > 0.0f)
			items.push_back(item);
	}
	else if (const auto* text = dynamic_cast<const Text*>(&widget))
	{
		if (text->GetText().empty())
			return;
		item.kind = UiItem::Kind::Text;
		item.color = text->color;
		item.text = text->GetText();
		item.glyphPixels = root.worldSpace ? 0.8f * (item.max.y - item.min.y) : text->fontSize * list.camera.viewport.y / kReferenceHeight;
		items.push_back(std::move(item));
	}
}

} // namespace lineup
