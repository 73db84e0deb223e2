// The hero's tuning values that would stop play are refused at load, each error naming the file,
// the object and the field; the edge values that still work load.
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

struct TuningCase
{
	const char* field;
	const char* value; ///< JSON
	bool loads;
};

void PrintTo(const TuningCase& c, std::ostream* os)
{
	*os << c.field << " " << c.value;
}

class HeroTuning : public testing::TestWithParam<TuningCase>
{
};

TEST_P(HeroTuning, AValueThatWouldStopPlayIsRefusedWithFileObjectAndField)
{
	const TuningCase& c = GetParam();
	GameFixture game;
	LoadErrors errors;
	errors.library = game.library.get();
	const std::string text = std::string(R"({"root": {"name": "Level", "children": [{"name": "Player", "tag": "Ball", "components": [{"type": "MainScript", ")") +
		c.field + "\": " + c.value + "}]}]}}";
	const Template* t = game.library->LoadFromText("levels/tuning", text, errors);
	if (c.loads)
	{
		EXPECT_NE(t, nullptr) << errors.ToString();
		return;
	}
	EXPECT_EQ(t, nullptr);
	ASSERT_EQ(errors.Count(), 1u) << errors.ToString();
	const LoadError& e = errors.List()[0];
	EXPECT_EQ(e.file, "levels/tuning.json");
	EXPECT_EQ(e.objectPath, "Level/Player");
	EXPECT_EQ(e.field, std::string("MainScript.") + c.field);
	EXPECT_FALSE(e.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, HeroTuning,
	testing::Values(TuningCase{"lowTimeValue", "0", false}, TuningCase{"lowTimeValue", "-0.5", false}, TuningCase{"lowTimeValue", "0.01", true},
		TuningCase{"heroSpeed", "0", false}, TuningCase{"heroSpeed", "-10", false}, TuningCase{"heroSpeed", "0.5", true},
		TuningCase{"randomTime", "0", false}, TuningCase{"randomTime", "0.1", true}, TuningCase{"fallingSpeed", "0", false},
		TuningCase{"fallingSpeed", "-7", false}, TuningCase{"angleSpeed", "0", false}, TuningCase{"angleSpeed", "1", true},
		TuningCase{"humanAttackTime", "0", false}, TuningCase{"enemyAttackTime", "-1", false}, TuningCase{"enemyAttackTime", "0.05", true},
		TuningCase{"bossAttack", "0", false}, TuningCase{"bossAttack", "-2", false}, TuningCase{"bossAttack", "1", true},
		// Values that look odd but work: no slow motion at all, an instant camera, a hero that never aims.
		TuningCase{"normalTimeDistance", "0", true}, TuningCase{"cameraSpeed", "0", true}, TuningCase{"sensivity", "0", true}));

} // namespace
} // namespace lineup
