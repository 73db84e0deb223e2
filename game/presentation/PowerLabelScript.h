#pragma once
// Colours a person's power number by what it would do to the hero.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace lineup {

class NewHumanScript;

class Panel;
class Text;

/// On the Text that shows a person's power in numbers mode (the person's `canvasNumber`), below
/// the person. After each frame's work, while the text is not empty: the text takes `absorbColor`
/// when the hero (MainScript on the object tagged "Ball") could absorb the person (its power at
/// least the person's) and `killColor` when the person is stronger, so the colours change as the
/// hero grows; the Panel on `back` (optional) takes `backColor`. While the text is empty (other
/// modes) the panel is see-through. Without a hero in numbers mode the text keeps `absorbColor`.
class PowerLabelScript : public Component
{
	// What every frame's hook reads while the text is empty lies on one line, the one after the
	// component's own, with `back`; the references, the colours, the hero and the person are read
	// only when something changed or while the text shows.
	/// What `text`, `back` (as `mBackSeen`) and `mPanel` read when the scene's slot table had removed
	/// `mSeenAt` slots (kNotSeen: not read yet): while no slot was removed since and `back` holds the
	/// same handle, they read the same, and a frame's hook reads none of their slots (a miss apiece
	/// on a large level).
	static constexpr uint64_t kNotSeen = ~uint64_t{0};
	uint64_t mSeenAt = kNotSeen;
	Text* mTextSeen = nullptr;
	Panel* mPanelSeen = nullptr;
	GameObject* mBackObjectSeen = nullptr;
	ObjectRef mBackSeen;

public:
	ObjectRef back;

private:
	Ref<Text> text;
	Ref<Panel> mPanel; ///< the Panel on `back` found last (see LateUpdate)

public:
	Color absorbColor{0.55f, 1.0f, 0.55f, 1.0f};
	Color killColor{1.0f, 0.35f, 0.3f, 1.0f};
	Color backColor{0.08f, 0.08f, 0.12f, 0.7f};

	void Reflect(Fields& f) override;
	void Awake() override;
	void LateUpdate() override;

	/// True when the text shows the danger colour.
	bool ShowsKill() const { return showsKill; }

private:
	Ref<NewHumanScript> person;
	ObjectRef ball;
	bool showsKill = false;
};

} // namespace lineup
