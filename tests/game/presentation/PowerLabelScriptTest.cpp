// A power label colours the Panel on its `back` each frame. The label keeps the panel it found;
// whatever happens to `back` (its panel destroyed and another added, `back` pointed elsewhere) the
// colour must reach the first live Panel of the object `back` names now, and no other.
#include "engine/core/World.h"
#include "engine/media/Panel.h"
#include "engine/media/Text.h"
#include "game/presentation/PowerLabelScript.h"

#include <gtest/gtest.h>

#include <functional>

namespace lineup {
namespace {

TEST(PowerLabelScript, ColoursThePanelThatBackNamesNowAfterEveryChange)
{
	World w(ProjectSettings::Defaults());
	Scene& s = w.scene();
	GameObject& labelObject = s.CreateObject("Label");
	Text& text = labelObject.AddComponent<Text>();
	PowerLabelScript& label = labelObject.AddComponent<PowerLabelScript>();
	GameObject& first = s.CreateObject("First");
	GameObject& second = s.CreateObject("Second");
	first.AddComponent<Panel>();
	second.AddComponent<Panel>();
	const Color untouched{1.0f, 0.0f, 0.0f, 1.0f};

	struct Step
	{
		const char* what;
		std::function<Panel*()> change; ///< returns the panel that must take the colour
	};
	const Step steps[] = {
		{"the first panel", [&] {
			 text.SetText("30");
			 label.back = ObjectRef(first);
			 return first.GetComponent<Panel>();
		 }},
		{"its panel destroyed and another added", [&] {
			 s.Destroy(*first.GetComponent<Panel>());
			 return &first.AddComponent<Panel>();
		 }},
		{"back pointed at the second object", [&] {
			 label.back = ObjectRef(second);
			 return second.GetComponent<Panel>();
		 }},
		{"back pointed back at the first", [&] {
			 label.back = ObjectRef(first);
			 return first.GetComponent<Panel>();
		 }},
	};
	for (const Step& step : steps)
	{
		Panel* wanted = step.change();
		// Held by reference: a destroyed panel is freed at the end of the frame.
		std::vector<Ref<Panel>> panels;
		for (GameObject* o : {&first, &second})
			for (const auto& c : o->Components())
				if (auto* p = dynamic_cast<Panel*>(c.get()))
				{
					p->color = untouched;
					panels.emplace_back(p);
				}
		w.Frame(1.0f / 60.0f);
		ASSERT_NE(Ref<Panel>(wanted), nullptr);
		for (const Ref<Panel>& r : panels)
			if (const Panel* p = r.Get())
			{
				EXPECT_EQ(p->color, p == wanted ? label.backColor : untouched) << step.what << ": " << p->gameObject().Name();
			}
	}
	// An empty text makes the panel it names see-through.
	text.SetText("");
	w.Frame(1.0f / 60.0f);
	EXPECT_EQ(first.GetComponent<Panel>()->color.a, 0.0f);
}

} // namespace
} // namespace lineup
