// The hero's contact rules: recruiting in the three modes, the finish, the boss, zombies, hazards.
#include "game/hero/HeroFixture.h"

#include "engine/anim/Animator.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/Text.h"
#include "engine/nav/NavAgent.h"
#include "game/crowd/CrowdScript.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/NewHumanScript.h"

#include <vector>

namespace lineup {
namespace {

// Brings people, a finish, a boss, zombies and hazards into the hero's contact trigger, runs
// physics steps and checks what the contact did to power, scale, aim, lists and game state. People
// the hero should list are spawned first, then Begin lays the ground, creates the hero and starts
// it; state set through S comes after that, as it needs the hero. Touch then makes the contact and
// lets one step act on it. Contacts are judged while they last and not just when they begin, which
// several tests rely on by changing a flag during one.
class Contacts : public HeroTest
{
public:
	/// A person of the content ("templates/person" or "templates/crowd_group") standing at `at`,
	/// turned to `yaw`; created before the hero so that the hero lists it.
	NewHumanScript& Person(const Vec3& at, float yaw = 0.0f, const char* name = "templates/person")
	{
		// The reference is good only while the person exists. Tests in which the hero absorbs the
		// person hold an ObjectRef as well, which compares equal to nullptr once the object is
		// gone.
		return *game.Spawn(name, at, yaw).GetComponent<NewHumanScript>();
	}

	/// Lays ground, creates the hero at `heroAt` turned to `heroYaw` and starts it standing.
	void Begin(const nlohmann::json& script, const Vec3& heroAt = Vec3(0.0f), float heroYaw = 0.0f)
	{
		GroundStrip(-20.0f, 30.0f);
		SpawnHero(script, heroAt, heroYaw);
		StartStanding();
	}

	/// Puts `human` at `offset` from the hero and runs one step, so that a contact begins or lasts.
	/// Returns where the person was put.
	Vec3 Touch(NewHumanScript& human, const Vec3& offset = Vec3(0.1f, 0.0f, 0.2f))
	{
		// The default offset is about 0.22 long, inside the recruiting reach of 0.3 at 10 units
		// per second. The position is noted before the step because recruiting may move the
		// person.
		const Vec3 at = HeroPosition() + offset;
		human.transform().SetPosition(at);
		Steps(1);
		return at;
	}

	int LayerOf(const char* name) const { return game.project.LayerByName(name); }
	float Scale() const { return hero->scaleObject->transform().LocalScale().x; }
};

TEST_F(Contacts, APersonIsRecruitedInTheFirstStepCloserThanOneAndAHalfStepsOfRunning)
{
	NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 1.05f));
	// 10 units per second x 0.02 seconds is 0.2 per step, so one and a half steps make the reach
	// of 0.3.
	Begin({{"heroSpeed", 10.0f}});
	const Vec3 personAt = p.transform().Position();
	Run(0.0f);
	// 0.2 per step: 0.85, 0.65, 0.45 (touching, but not within the reach of 0.3), then 0.25.
	Steps(3);
	EXPECT_TRUE(p.isActive);
	EXPECT_TRUE(hero->IsHeroMoving());
	Steps(1);
	EXPECT_FALSE(p.isActive);
	EXPECT_FALSE(hero->IsHeroMoving()) << "the hero stops on the person";
	EXPECT_EQ(hero->currentPower, 2);
	// The remaining 0.25 is closed by placing the hero on the person, not by another step of
	// running.
	EXPECT_NEAR(glm::distance(HeroPosition(), personAt), 0.0f, 1e-4f);
	Steps(3);
	EXPECT_NEAR(glm::distance(HeroPosition(), personAt), 0.0f, 1e-4f);
}

TEST_F(Contacts, AContactBeganBeforePlayTakesEffectInTheFirstStepOfPlay)
{
	NewHumanScript& p = Person(Vec3(0.1f, 0.0f, 0.0f));
	GroundStrip(-20.0f, 30.0f);
	SpawnHero();
	// The boxes overlap during these steps, so the contact's beginning is long past when play
	// starts. The recruit below therefore has to come from the lasting contact.
	Steps(5);
	EXPECT_TRUE(p.isActive);
	hero->DoRestart();
	Steps(1); // 0.03 - 0.02: not yet in play
	EXPECT_TRUE(p.isActive);
	// The countdown goes from 0.01 to below zero here, and the same step both starts play and
	// recruits.
	Steps(1);
	EXPECT_TRUE(hero->isStarted);
	EXPECT_FALSE(p.isActive);
	EXPECT_EQ(hero->currentPower, 2);
}

TEST_F(Contacts, SingleFileTakesOverTheGroupAndPutsThePersonWhereTheHeroStood)
{
	GameObject& level = game.scene().CreateObject("Level");
	const Template* grouped = game.Load("templates/crowd_group");
	ASSERT_NE(grouped, nullptr);
	// Instantiated directly in order to give it a parent: the group must later turn up under the
	// level, not at the scene's root.
	NewHumanScript& p = *game.scene().Instantiate(*grouped, Vec3(0.0f, 0.0f, 6.0f), EulerToQuat(Vec3(0.0f, 30.0f, 0.0f)), &level).GetComponent<NewHumanScript>();
	NewHumanScript& other = Person(Vec3(4.0f, 0.0f, 10.0f));
	// Switched off by hand so that the recruit's effect on the other listed people can be seen.
	other.isActive = false;
	Begin({{"baseScale", 1.0f}, {"scaleForPower", 0.5f}, {"currentPower", 2}}, Vec3(0.0f), 10.0f);
	// Taken before the contact, because recruiting detaches the group from the person.
	GameObject& group = *p.humanObject;
	// The aim (12), the hero's yaw (10), the person's yaw (30) and the arrow's yaw (40) all
	// differ, so each check below can tell which value was used.
	S<float>("baseAngle") = 12.0f;
	hero->arrowObject->SetActive(false);
	hero->arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f, 40.0f, 0.0f));
	const Vec3 stood = HeroPosition();

	const Vec3 personAt = Touch(p);
	EXPECT_EQ(hero->currentPower, 3);
	EXPECT_NEAR(glm::distance(HeroPosition(), personAt), 0.0f, 1e-4f);
	// Uses the power after the recruit: 1 + 0.5 x 3 = 2.5, where the old power would give 2.
	EXPECT_FLOAT_EQ(Scale(), 1.0f + 0.5f * 3);
	EXPECT_FLOAT_EQ(hero->BaseAngle(), 12.0f) << "a group keeps the aim";
	EXPECT_NEAR(heroObject->transform().LocalEulerAngles().y, 10.0f, 1e-3f);
	EXPECT_TRUE(hero->arrowObject->ActiveSelf());
	EXPECT_NEAR(hero->arrowObject->transform().LocalEulerAngles().y, 0.0f, 1e-3f);
	// The person goes where the hero stood, turned as the hero was.
	EXPECT_NEAR(glm::distance(p.transform().Position(), stood), 0.0f, 1e-4f);
	EXPECT_NEAR(p.transform().LocalEulerAngles().y, 10.0f, 1e-3f);
	EXPECT_EQ(p.gameObject().Layer(), LayerOf("Recruited"));
	// The group is the hero's now: detached into the level, following, recoloured, its ring hidden.
	EXPECT_EQ(group.Parent(), &level);
	ASSERT_EQ(hero->SnakesList().size(), 1u);
	EXPECT_EQ(hero->SnakesList()[0].Get(), &group);
	CrowdScript& crowd = *group.GetComponent<CrowdScript>();
	EXPECT_TRUE(crowd.isFollowing);
	EXPECT_FALSE(p.humanObjectIsExists);
	EXPECT_EQ(crowd.materialObject->GetComponent<SkinnedMeshRenderer>()->GetMaterial(), crowd.CollectedMaterial());
	EXPECT_FALSE(crowd.crowdObject->ActiveSelf());
	EXPECT_TRUE(hero->FollowHumansList().empty());
	// Every other listed person waits again.
	EXPECT_TRUE(other.isActive);
	EXPECT_EQ(other.gameObject().Layer(), LayerOf("Waiting"));
}

TEST_F(Contacts, WithoutAGroupTheCameraModeDecidesTheAim)
{
	for (const bool follow : {true, false})
	{
		SCOPED_TRACE(follow);
		// Turned to 25 while the aim is set to 5, so the result shows whether the person's heading
		// was taken over.
		NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 6.0f), 25.0f);
		Begin({{"cameraIsFollow", follow}});
		S<float>("baseAngle") = 5.0f;
		hero->arrowObject->SetActive(false);
		hero->arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f, 40.0f, 0.0f));
		const Vec3 personAt = Touch(p);
		EXPECT_EQ(hero->currentPower, 2);
		EXPECT_NEAR(glm::distance(HeroPosition(), personAt), 0.0f, 1e-4f);
		// Without a group to take over, hero and person end on the same spot; nobody is sent to
		// where the hero stood.
		EXPECT_NEAR(glm::distance(p.transform().Position(), personAt), 0.0f, 1e-4f) << "the person stays";
		EXPECT_EQ(p.gameObject().Layer(), LayerOf("Recruited"));
		EXPECT_TRUE(hero->arrowObject->ActiveSelf());
		if (follow)
		{
			EXPECT_FLOAT_EQ(hero->BaseAngle(), 5.0f);
			EXPECT_NEAR(hero->arrowObject->transform().LocalEulerAngles().y, 40.0f, 1e-3f) << "the arrow keeps its turn";
		}
		else
		{
			EXPECT_NEAR(hero->BaseAngle(), 25.0f, 1e-3f) << "the camera travels: take the person's heading";
			EXPECT_NEAR(heroObject->transform().LocalEulerAngles().y, 25.0f, 1e-3f);
			EXPECT_NEAR(hero->arrowObject->transform().LocalEulerAngles().y, 0.0f, 1e-3f);
		}
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Contacts, CrowdModePlacesTheRecruitWhereTheHeroStoodAndSendsItAfterTheHero)
{
	for (const bool follow : {false, true})
	{
		SCOPED_TRACE(follow);
		NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 6.0f), 25.0f);
		// The hero starts away from the origin and turned by 15, so a recruit left at a default
		// pose cannot pass for one placed where the hero stood.
		Begin({{"isCrowdMode", true}, {"cameraIsFollow", follow}}, Vec3(1.0f, 0.0f, 0.0f), 15.0f);
		const Vec3 stood = HeroPosition();
		Touch(p);
		EXPECT_NEAR(glm::distance(p.transform().Position(), stood), 0.0f, 1e-4f);
		// Turned as the hero was when the camera travels; unturned when it follows.
		EXPECT_NEAR(p.transform().LocalEulerAngles().y, follow ? 0.0f : 15.0f, 1e-3f);
		ASSERT_EQ(hero->FollowHumansList().size(), 1u);
		EXPECT_EQ(hero->FollowHumansList()[0].Get(), &p.gameObject());
		NavAgent& agent = *p.gameObject().GetComponent<NavAgent>();
		// The hero has already moved onto the person's spot, and that new position is the one the
		// agent is sent to.
		EXPECT_NEAR(glm::distance(agent.Destination(), HeroPosition()), 0.0f, 1e-4f);
		EXPECT_EQ(p.materialObject->GetComponent<SkinnedMeshRenderer>()->GetMaterial(), p.CollectedMaterial());
		EXPECT_FALSE(p.crowdObject->ActiveSelf());
		EXPECT_EQ(p.gameObject().Layer(), LayerOf("Recruited"));
		EXPECT_TRUE(hero->SnakesList().empty());
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Contacts, EarlierRecruitsWaitAgainAfterEachRecruit)
{
	NewHumanScript& first = Person(Vec3(0.0f, 0.0f, 6.0f));
	NewHumanScript& second = Person(Vec3(0.0f, 0.0f, 12.0f));
	Begin({{"isCrowdMode", true}});
	Touch(first);
	ASSERT_FALSE(first.isActive);
	// Recruiting the second person makes this one active again. If it still touched the hero, the
	// lasting contact could recruit it once more.
	first.transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f)); // out of the hero's way
	Touch(second);
	EXPECT_FALSE(second.isActive);
	EXPECT_TRUE(first.isActive);
	EXPECT_EQ(first.gameObject().Layer(), LayerOf("Waiting"));
	EXPECT_EQ(second.gameObject().Layer(), LayerOf("Recruited"));
	// Recruited people stay in this list, which is how they can be set waiting again.
	EXPECT_EQ(S<std::vector<ObjectRef>>("humansList").size(), 2u);
}

struct NumbersCase
{
	const char* name;
	int power;
	bool absorbed;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const NumbersCase& c, std::ostream* os) { *os << c.name; }

class NumbersMode : public Contacts, public testing::WithParamInterface<NumbersCase>
{
};

TEST_P(NumbersMode, AbsorbsAnEqualOrWeakerPersonAndDiesToAStrongerOne)
{
	const NumbersCase& c = GetParam();
	NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 6.0f), 20.0f);
	p.power = c.power;
	// From power 3, the equal person gives 6 and a scale of 1 + 0.25 x 6 = 2.5, the weaker one
	// gives 4 and a scale of 2, and the person of power 4 kills.
	Begin({{"isNumbersMode", true}, {"currentPower", 3}, {"baseScale", 1.0f}, {"scaleForPower", 0.25f}});
	GameObject& labelObject = game.scene().CreateObject("Label");
	Text& label = labelObject.AddComponent<Text>();
	// Wired after the spawn, so the number shown must be written by the contact itself.
	hero->canvasNumber = ObjectRef(labelObject);
	ObjectRef person(p.gameObject());
	Touch(p);
	if (c.absorbed)
	{
		EXPECT_EQ(hero->currentPower, 3 + c.power);
		EXPECT_FLOAT_EQ(Scale(), 1.0f + 0.25f * (3 + c.power));
		EXPECT_EQ(label.text, std::to_string(3 + c.power));
		EXPECT_NEAR(hero->BaseAngle(), 20.0f, 1e-3f);
		EXPECT_FALSE(hero->IsDestroyed());
		// The absorbed object is checked one step after the contact, when its removal has taken
		// effect.
		Steps(1);
		EXPECT_EQ(person, nullptr) << "the absorbed person is gone";
		return;
	}
	EXPECT_EQ(hero->currentPower, 3);
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_TRUE(heroObject->GetComponent<Animator>()->GetBool("isDead"));
	EXPECT_FLOAT_EQ(S<float>("failTimer"), 0.0f) << "no countdown: the dead hero without followers fails";
	Steps(1);
	EXPECT_EQ(hero->gameState, 2);
	EXPECT_NE(person, nullptr);
}

// The case names become part of the test names, so they must be single words without spaces.
INSTANTIATE_TEST_SUITE_P(Power, NumbersMode,
	testing::Values(NumbersCase{"Equal", 3, true}, NumbersCase{"Weaker", 1, true}, NumbersCase{"Stronger", 4, false}),
	[](const testing::TestParamInfo<NumbersCase>& info) { return info.param.name; });

TEST_F(Contacts, NumbersModeKeepsTheGroupOfAnAbsorbedPerson)
{
	NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 6.0f), 0.0f, "templates/crowd_group");
	Begin({{"isNumbersMode", true}});
	// Both are held as ObjectRef because either could be destroyed; a plain reference could not
	// tell.
	ObjectRef person(p.gameObject());
	ObjectRef group(p.humanObject);
	Touch(p);
	// Destroying an object takes its children along, so a group still attached would vanish in
	// this step together with the person.
	Steps(1);
	EXPECT_EQ(hero->currentPower, 2);
	EXPECT_EQ(person, nullptr) << "the person went";
	ASSERT_NE(group, nullptr) << "its group was detached first";
	ASSERT_EQ(hero->SnakesList().size(), 1u);
	EXPECT_TRUE(group->GetComponent<CrowdScript>()->isFollowing);
}

TEST_F(Contacts, TheFinishStartsTheWinRunOnceAtItsPosition)
{
	// Empty braces make a null JSON value, not an object. HeroTemplate skips the merge for it, so
	// the hero keeps the test defaults.
	Begin({});
	GameObject& finish = game.Spawn("templates/finish", Vec3(0.0f, 0.0f, 0.5f));
	Steps(1);
	EXPECT_TRUE(S<bool>("isWinRunning"));
	EXPECT_EQ(S<Vec3>("winPos"), finish.transform().Position());
	// The 1 is the value returned when nothing is stored, so 2 means one level was added. Handling
	// the finish again would raise it to 3.
	EXPECT_EQ(game.world->prefs().GetInt("CurrentLevelQRT", 1), 2);
	EXPECT_TRUE(hero->isGameEnded);
	// The contact lasts, and a second finish is touched: nothing more.
	game.Spawn("templates/finish", Vec3(0.0f, 0.0f, -0.2f));
	Steps(2);
	EXPECT_EQ(game.world->prefs().GetInt("CurrentLevelQRT", 1), 2);
	EXPECT_EQ(S<Vec3>("winPos"), finish.transform().Position());
}

TEST_F(Contacts, TheBossStartsTheFight)
{
	Begin({});
	game.Spawn("templates/boss", Vec3(0.0f, 0.0f, 0.8f));
	Steps(1);
	EXPECT_TRUE(hero->FightIsStarted());
	EXPECT_TRUE(heroObject->GetComponent<Animator>()->GetBool("isFight"));
}

struct DeadlyCase
{
	const char* name;
	const char* tmpl;
	bool releases; ///< the followers run on
};
void PrintTo(const DeadlyCase& c, std::ostream* os) { *os << c.name; }

class DeadlyContact : public Contacts, public testing::WithParamInterface<DeadlyCase>
{
};

TEST_P(DeadlyContact, KillsTheHeroAndFailsOneSecondLater)
{
	const DeadlyCase& c = GetParam();
	Begin({});
	GameObject& follower = game.Spawn("templates/person", Vec3(-3.0f, 0.0f, -3.0f));
	S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(follower));
	// Far from the hero, so its change of state comes from the hero's death and not from a contact
	// of its own.
	EnemyScript& bystander = *game.Spawn("templates/zombie", Vec3(6.0f, 0.0f, 20.0f)).GetComponent<EnemyScript>();
	GameObject& figure = game.scene().CreateObject("Figure");
	hero->realHumanObjects.push_back(ObjectRef(figure));
	ObjectRef figureRef(figure);

	// Spawned last, when the follower, the distant zombie and the figure are in place to react to
	// the death.
	game.Spawn(c.tmpl, Vec3(0.0f, 0.3f, 0.3f));
	Steps(1);
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_FLOAT_EQ(S<float>("failTimer"), MainScript::failTime);
	Animator& anim = *heroObject->GetComponent<Animator>();
	EXPECT_TRUE(anim.GetBool("isDead"));
	EXPECT_EQ(anim.GetFloat("PosY"), 0.0f);
	EXPECT_FALSE(bystander.isActive) << "the zombies cheer";
	EXPECT_EQ(follower.GetComponent<NewHumanScript>()->IsGoingForward(), c.releases);

	// The contact step left the full time on the countdown. For one second StepsFor gives 51, so
	// after 50 steps the game still runs and the 51st ends it.
	Steps(StepsFor(MainScript::failTime) - 1);
	EXPECT_EQ(hero->gameState, 1);
	Steps(1);
	EXPECT_EQ(hero->gameState, 2);
	// The figures are removed after a further delay that begins with the failure, not with the
	// contact.
	game.Simulate(hero->deathTime);
	EXPECT_EQ(figureRef, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeadlyContact,
	testing::Values(DeadlyCase{"Zombie", "templates/zombie", false}, DeadlyCase{"Hazard", "templates/hazard", true}),
	[](const testing::TestParamInfo<DeadlyCase>& info) { return info.param.name; });

TEST_F(Contacts, AHazardIsHarmlessWhileAttackingTheEnemy)
{
	Begin({});
	S<bool>("isAttackingEnemy") = true;
	game.Spawn("templates/hazard", Vec3(0.0f, 0.3f, 0.3f));
	Steps(3);
	EXPECT_FALSE(hero->IsDestroyed());
	// The hazard has not moved, so no new contact begins; the flag is looked at again in each step
	// of the lasting one.
	S<bool>("isAttackingEnemy") = false;
	Steps(1);
	EXPECT_TRUE(hero->IsDestroyed()) << "the lasting contact kills once the flag allows";
}

TEST_F(Contacts, NothingHappensOutOfPlayOrAfterTheEnd)
{
	NewHumanScript& p = Person(Vec3(0.1f, 0.0f, -0.1f));
	GroundStrip(-20.0f, 30.0f);
	SpawnHero();
	game.Spawn("templates/hazard", Vec3(0.0f, 0.3f, 0.75f)); // touches the hero, not the person
	Steps(3);
	EXPECT_FALSE(hero->IsDestroyed());
	EXPECT_TRUE(p.isActive);
	// Set before play starts, so the second half tests the ended game alone: the hero is in play,
	// but neither person, hazard nor ground contact has an effect.
	hero->isGameEnded = true;
	hero->StartTheTrain();
	Steps(3);
	EXPECT_FALSE(hero->IsDestroyed());
	EXPECT_TRUE(p.isActive);
	EXPECT_FALSE(S<bool>("isGrounded"));
}

} // namespace
} // namespace lineup
