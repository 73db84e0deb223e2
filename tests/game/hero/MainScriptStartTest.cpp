// The hero's creation sequence and the operations the level flow and UI call.
#include "game/hero/HeroFixture.h"

#include "engine/anim/Animator.h"
#include "engine/media/FollowCameraRig.h"
#include "engine/media/Text.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelScript.h"
#include "game/presentation/CanvasScript.h"

namespace lineup {
namespace {

using Start = HeroTest;

// No role is configured here, so scaling, animation, look and both camera targets must all end up
// on the hero's own object. The rig is created and tagged first because the hero looks it up while
// being spawned.
TEST_F(Start, EmptyRolesFallBackToThePlayerObject)
{
	GameObject& rig = game.scene().CreateObject("Rig");
	rig.SetTag(Tag(game.project.cameraRigTag));
	FollowCameraRig& follow = rig.AddComponent<FollowCameraRig>();
	CreateMainCamera();

	SpawnHero({}, Vec3(1.0f, 0.0f, 2.0f), 30.0f);

	EXPECT_EQ(hero->scaleObject.Get(), heroObject);
	EXPECT_EQ(hero->animatorObject.Get(), heroObject);
	EXPECT_EQ(hero->lookObject.Get(), heroObject);
	EXPECT_EQ(follow.follow.Get(), heroObject);
	EXPECT_EQ(follow.lookAt.Get(), heroObject);
	EXPECT_EQ(S<ObjectRef>("cinCam").Get(), &rig);
	// The player object's animator was found: the idle variant is drawn on it.
	const int variant = heroObject->GetComponent<Animator>()->GetInteger("isRandom");
	// The variant is drawn at random, so only its range, 0 to 4 inclusive, can be checked.
	EXPECT_GE(variant, 0);
	EXPECT_LE(variant, 4);
	EXPECT_FLOAT_EQ(S<float>("randomTimer"), hero->randomTime);
	EXPECT_NEAR(hero->BaseAngle(), 30.0f, 1e-3f);
	// The trail starts with the hero's own pose.
	ASSERT_EQ(hero->SavedPositionsList().size(), 1u);
	EXPECT_NEAR(glm::distance(hero->SavedPositionsList()[0], Vec3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-5f);
	EXPECT_NEAR(hero->SavedAnglesList()[0].y, 30.0f, 1e-3f);
	EXPECT_EQ(S<Vec3>("prevPos"), hero->SavedPositionsList()[0]);
	EXPECT_EQ(hero->gameState, 1);
	EXPECT_FALSE(hero->isStarted);
}

// Everything tagged has to be in the scene before SpawnHero, since the lists are checked without a
// single step. The people are expected in creation order, with the boss kept out of their list.
TEST_F(Start, FindsItsCollaboratorsByTag)
{
	GameObject& camera = CreateMainCamera();
	GameObject& boss = SpawnPerson(Vec3(0, 0, 20), "Enemy");
	GameObject& a = SpawnPerson(Vec3(0, 0, 5));
	GameObject& b = SpawnPerson(Vec3(0, 0, 10));

	SpawnHero();

	EXPECT_EQ(S<ObjectRef>("mainCamera").Get(), &camera);
	EXPECT_EQ(S<ObjectRef>("enemyObject").Get(), &boss);
	const auto& humans = S<std::vector<ObjectRef>>("humansList");
	ASSERT_EQ(humans.size(), 2u);
	EXPECT_EQ(humans[0].Get(), &a);
	EXPECT_EQ(humans[1].Get(), &b);
}

// Numbers mode wins when both flags are set. The second hero shows that crowd mode survives on its
// own, so the first result comes from the conflict and not from a flag that is ignored.
TEST_F(Start, NumbersModeForcesCrowdModeOffAndShowsThePower)
{
	SpawnHero({{"isNumbersMode", true}, {"isCrowdMode", true}});
	EXPECT_FALSE(hero->isCrowdMode);
	SpawnHero({{"isCrowdMode", true}});
	EXPECT_TRUE(hero->isCrowdMode);

	// A whole template is needed here because `canvasNumber` names an object by path, and the
	// label must exist as a child for that path to resolve.
	const nlohmann::json labelled = {
		{"root",
		 {{"name", "Hero"},
		  {"tag", "Ball"},
		  {"components", {{{"type", "MainScript"}, {"isNumbersMode", true}, {"currentPower", 7}, {"canvasNumber", "Label"}}}},
		  {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}}}};
	const Template* t = game.LoadText("test/labelled", labelled.dump());
	ASSERT_NE(t, nullptr);
	GameObject& o = game.Spawn(*t);
	EXPECT_EQ(o.FindByPath("Label")->GetComponent<Text>()->text, "7");
}

// Whether the glide is prepared is decided once, at the hero's creation, from the flow's
// `startLevelTimr`. Three heroes are spawned: one while it is still positive, then two after it
// has run out, with and without a marker.
TEST_F(Start, CameraGlidePreparedOnlyAfterTheIntroCountdown)
{
	CreateMainCamera();
	// The flow refuses an empty level list, so it is given a level that holds nothing but its
	// root.
	game.LoadText("test/emptyLevel", R"({"root": {"name": "Level"}})");
	const Template* flowTemplate = game.LoadText("test/flow",
		R"({"root": {"name": "LevelFlow", "tag": "LevelObject", "components": [{"type": "LevelScript", "levels": ["test/emptyLevel"]}]}})");
	ASSERT_NE(flowTemplate, nullptr);
	GameObject& flowObject = game.Spawn(*flowTemplate);
	const LevelScript& flow = *flowObject.GetComponent<LevelScript>();

	// During the intro countdown: nothing is prepared.
	ASSERT_GT(flow.startLevelTimr, 0.0f);
	SpawnHero({{"cameraIsFollow", false}});
	EXPECT_FALSE(S<bool>("cameraIsMoving"));
	EXPECT_EQ(S<int>("currentFrames"), 0);
	EXPECT_EQ(S<Vec3>("cOPos"), Vec3(0.0f));

	// The countdown lasts about 1.5 s, so 1.6 s takes it past zero; the assertion after it guards
	// that assumption.
	game.Simulate(1.6f);
	ASSERT_LE(flow.startLevelTimr, 0.0f);

	// Later heroes glide to their marker over 30 frames.
	SpawnHero({{"cameraIsFollow", false}}, Vec3(2.0f, 0.0f, 3.0f));
	EXPECT_TRUE(S<bool>("cameraIsMoving"));
	EXPECT_EQ(S<int>("currentFrames"), 30);
	EXPECT_EQ(S<int>("elapsedFrames"), 0);
	const GameObject* marker = heroObject->FindByPath("CameraMarker");
	// The target is the marker's world pose, so it includes the hero's own position.
	EXPECT_EQ(S<Vec3>("cOPos"), marker->transform().Position());
	EXPECT_EQ(S<Vec3>("cORot"), marker->transform().EulerAngles());

	// Without a marker the target stays at the origin.
	SpawnHero({{"cameraIsFollow", false}}, Vec3(2.0f, 0.0f, 3.0f), 0.0f, false);
	// A missing marker does not cancel the glide: the frame count is still set.
	EXPECT_EQ(S<int>("currentFrames"), 30);
	EXPECT_EQ(S<Vec3>("cOPos"), Vec3(0.0f));
	EXPECT_EQ(S<Vec3>("cORot"), Vec3(0.0f));
}

// The start is delayed by a 0.03 s timer counted down in steps of 0.02 s, so it takes two steps:
// 0.01 s is left after the first, and the second runs it out and starts play within that same
// step.
TEST_F(Start, DoRestartStartsPlayInTheStepWhereItsTimerRunsOut)
{
	const Template* canvasTemplate = game.LoadText("test/canvas",
		R"({"root": {"name": "Canvas", "tag": "Canvas", "components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"}]}})");
	GameObject& canvas = game.Spawn(*canvasTemplate);
	SpawnHero();
	Steps(1);

	hero->DoRestart();
	// The play button's flag is raised at once, before the timer has moved.
	EXPECT_TRUE(canvas.GetComponent<Animator>()->GetBool("isButtonPlay"));
	Steps(1); // 0.03 - 0.02 = 0.01 left
	EXPECT_FALSE(hero->isStarted);
	Steps(1);
	EXPECT_TRUE(hero->isStarted);

	// ResetPlayer before the timer runs out cancels the start.
	hero->ResetPlayer();
	EXPECT_FALSE(hero->isStarted);
	hero->DoRestart();
	Steps(1);
	hero->ResetPlayer();
	// Only 0.01 s was left when the reset came, so five steps would long since have started play
	// had the timer survived it.
	Steps(5);
	EXPECT_FALSE(hero->isStarted);

	// Unlike DoRestart, this starts play immediately, with no step in between.
	hero->StartTheTrain();
	EXPECT_TRUE(hero->isStarted);
}

// The list keeps duplicates: the same zombie reported twice takes two entries, so its size counts
// calls, not distinct zombies.
TEST_F(Start, WriteMeListsEveryCall)
{
	SpawnHero();
	GameObject& zombie = game.scene().CreateObject("Zombie");
	hero->WriteMe(ObjectRef(zombie));
	hero->WriteMe(ObjectRef(zombie));
	ASSERT_EQ(hero->ZombiesList().size(), 2u);
	EXPECT_EQ(hero->ZombiesList()[1].Get(), &zombie);
}

} // namespace
} // namespace lineup
