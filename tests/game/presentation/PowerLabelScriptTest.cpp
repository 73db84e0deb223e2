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
	text.SetText("30");

	// The object `back` names freed at once, and another made in its place in memory: the label
	// colours nothing, whatever the new object is.
	GameObject& third = s.CreateObject("Third");
	third.AddComponent<Panel>();
	label.back = ObjectRef(third);
	w.Frame(1.0f / 60.0f);
	ASSERT_EQ(third.GetComponent<Panel>()->color, label.backColor);
	s.DestroyImmediate(third);
	GameObject& fourth = s.CreateObject("Fourth");
	Panel& newcomer = fourth.AddComponent<Panel>();
	newcomer.color = untouched;
	w.Frame(1.0f / 60.0f);
	EXPECT_EQ(newcomer.color, untouched);
}

TEST(PowerLabelScript, StopsWhenItsTextGoes)
{
	World w(ProjectSettings::Defaults());
	Scene& s = w.scene();
	GameObject& labelObject = s.CreateObject("Label");
	GameObject& textObject = s.CreateObject("Text");
	Text* text = &labelObject.AddComponent<Text>();
	text->SetText("30");
	PowerLabelScript& label = labelObject.AddComponent<PowerLabelScript>();
	GameObject& back = s.CreateObject("Back");
	Panel& panel = back.AddComponent<Panel>();
	label.back = ObjectRef(back);
	w.Frame(1.0f / 60.0f);
	ASSERT_EQ(panel.color, label.backColor);
	// Freed at the frame's end; a text made next may take its memory.
	s.Destroy(*text);
	w.Frame(1.0f / 60.0f);
	textObject.AddComponent<Text>().SetText("40");
	const Color untouched{1.0f, 0.0f, 0.0f, 1.0f};
	panel.color = untouched;
	w.Frame(1.0f / 60.0f);
	EXPECT_EQ(panel.color, untouched);
}

} // namespace
} // namespace lineup
