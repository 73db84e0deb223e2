// Aiming with the pointer, the launch sweep, the arrow-mode turn and the camera.
#include "game/hero/HeroFixture.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "game/common/Heading.h"
#include "game/crowd/NewHumanScript.h"

#include <cmath>

namespace lineup {
namespace {

// Drives the pointer one frame at a time against a hero built from the fixture's template, then
// reads the outcome from the hero's reflected state, its arrow and the main camera. Horizontal
// movement sets the aim; the release either launches after a box sweep or, in arrow mode, starts a
// turn that ends in the launch. Ground and people must be in place before the release, because the
// sweep runs in that frame. Tests that loop over cases empty the scene after each round, so
// references from one round must not be used in the next.
class Aim : public HeroTest
{
protected:
	/// Drags from x = 100 to x = 100 + `pixels` and releases there, one frame each.
	void Drag(float pixels)
	{
		// Press, move and release get a frame each so that the hero sees them as separate states.
		// The launch has already happened when this returns, and Drag(0) launches along the
		// current aim.
		game.PointerDown(Vec2(100.0f, 300.0f));
		game.Frame(step);
		game.PointerMove(Vec2(100.0f + pixels, 300.0f));
		game.Frame(step);
		game.PointerUp(Vec2(100.0f + pixels, 300.0f));
		game.Frame(step);
	}

	float Yaw() const { return heroObject->transform().LocalEulerAngles().y; }
	float ArrowYaw() const { return heroObject->FindByPath("Arrow")->transform().LocalEulerAngles().y; }
};

/// An angle in degrees brought into (-180, 180].
float Signed(float degrees)
{
	// A left turn can read back as an angle near 360, so yaws are brought round zero before they
	// are compared with small or negative values.
	return ShortestAngle(0.0f, degrees);
}

TEST_F(Aim, DraggingAHundredPixelsTurnsTheAimFiftyDegrees)
{
	struct Case
	{
		bool arrow;
		float heroYaw;
		float arrowYaw;
	};
	// Direct mode turns the hero itself and leaves the arrow's local yaw at 0; arrow mode turns
	// the arrow and leaves the hero alone. BaseAngle is the same in both.
	for (const Case c : {Case{false, 50.0f, 0.0f}, Case{true, 0.0f, 50.0f}})
	{
		SCOPED_TRACE(c.arrow ? "arrow mode" : "direct");
		SpawnHero({{"isArrowRotating", c.arrow}});
		StartStanding();
		game.PointerDown(Vec2(100.0f, 300.0f));
		game.Frame(step);
		// The pointer also moves 50 pixels vertically. The expected 100 x 0.5 = 50 degrees shows
		// that this part does not count.
		game.PointerMove(Vec2(200.0f, 250.0f));
		game.Frame(step);
		EXPECT_FLOAT_EQ(hero->BaseAngle(), 50.0f);
		EXPECT_NEAR(Signed(Yaw()), c.heroYaw, 1e-3f);
		EXPECT_NEAR(Signed(ArrowYaw()), c.arrowYaw, 1e-3f);
		EXPECT_TRUE(S<bool>("mouseIsPressed"));
		// The pointer must be up before the next round: one still held would count as a press for
		// the newly spawned hero.
		game.PointerUp(Vec2(200.0f, 250.0f));
		game.Frame(step);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Aim, DragsToTheEndsOfTheFloatRangeKeepTheAimAndThePosesFinite)
{
	auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
	// The second value makes the product the problem as well as the difference: 1000 pixels x 1e36
	// is already beyond the float limit of about 3.4e38.
	for (const float sensivity : {0.5f, 1e36f})
	{
		SCOPED_TRACE(sensivity);
		SpawnHero({{"sensivity", sensivity}});
		GameObject& camera = CreateMainCamera();
		StartStanding();
		game.PointerDown(Vec2(3e38f, 300.0f));
		game.Frame(step);
		// Each move spans 6e38, which a plain float difference turns into infinity. Alternating
		// the direction would then bring infinities of opposite sign together, which gives NaN.
		for (const float x : {-3e38f, 3e38f, -3e38f})
		{
			game.PointerMove(Vec2(x, 300.0f));
			game.Frame(step);
			EXPECT_TRUE(std::isfinite(hero->BaseAngle())) << hero->BaseAngle();
		}
		game.PointerUp(Vec2(-3e38f, 300.0f));
		// The extra frames let a bad angle spread into the hero's pose and the camera, which are
		// checked next.
		Steps(30);
		EXPECT_TRUE(std::isfinite(hero->BaseAngle())) << hero->BaseAngle();
		EXPECT_TRUE(finite(heroObject->transform().EulerAngles()));
		EXPECT_TRUE(finite(HeroPosition()));
		EXPECT_TRUE(finite(camera.transform().Position()));
		EXPECT_TRUE(finite(camera.transform().EulerAngles()));
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Aim, APressBeforePlayIsRemembered)
{
	SpawnHero();
	game.PointerDown(Vec2(100.0f, 300.0f));
	game.Frame(step);
	game.PointerMove(Vec2(300.0f, 300.0f));
	game.Frame(step);
	EXPECT_FLOAT_EQ(hero->BaseAngle(), 0.0f); // not in play: no aiming
	hero->StartTheTrain();
	game.Frame(step);
	// The press position from before play is still the start of the drag: 200 pixels x 0.5 = 100
	// degrees, without a new pointer event.
	EXPECT_FLOAT_EQ(hero->BaseAngle(), 100.0f);
}

TEST_F(Aim, APointerHeldWhenTheHeroAppearsCountsAsAPress)
{
	game.PointerDown(Vec2(100.0f, 300.0f));
	game.Frame(step);
	SpawnHero();
	hero->StartTheTrain();
	game.Frame(step); // the hero's first frame: the pointer is held
	game.PointerMove(Vec2(140.0f, 300.0f));
	game.Frame(step);
	// Measured from 100, where the pointer was held in the hero's first frame: 40 pixels x 0.5 =
	// 20 degrees.
	EXPECT_FLOAT_EQ(hero->BaseAngle(), 20.0f);
}

TEST_F(Aim, AReleaseWhileRunningIsNotSeen)
{
	GroundStrip(-5.0f, 60.0f);
	SpawnHero();
	StartStanding();
	Run(0.0f);
	game.PointerDown(Vec2(100.0f, 300.0f));
	game.Frame(step);
	game.PointerUp(Vec2(160.0f, 300.0f));
	game.Frame(step);
	// The pressed flag outlives the release because a running hero does not handle it. The saved
	// position still follows the pointer, yet the 60 pixels, worth 30 degrees when standing, leave
	// the aim alone.
	EXPECT_TRUE(S<bool>("mouseIsPressed"));
	EXPECT_EQ(S<Vec2>("savedMousePos"), Vec2(160.0f, 300.0f));
	EXPECT_FLOAT_EQ(hero->BaseAngle(), 0.0f);
}

TEST_F(Aim, TheSweepTurnsTheHeroToAnOffAxisPerson)
{
	GroundStrip(-5.0f, 20.0f);
	CreateMainCamera();
	SpawnHero({{"cameraIsFollow", false}});
	// Off to the side but still in the path of a straight sweep: the sweep box covers x from -0.5
	// to 0.5 and the person's box from -0.2 to 0.8.
	GameObject& person = SpawnPerson(Vec3(0.3f, 0.0f, 6.0f));
	StartStanding();
	Drag(0.0f);

	const Vec3 p = person.transform().Position();
	// Heading is measured from +z towards +x, hence x over z; 57.29578 is degrees per radian. For
	// (0.3, 6) this gives atan(0.05), about 2.86 degrees.
	const float expected = std::atan(p.x / p.z) * 57.29578f;
	EXPECT_EQ(S<ObjectRef>("futureCollider").Get(), &person);
	EXPECT_TRUE(hero->IsHeroMoving());
	EXPECT_NEAR(hero->BaseAngle(), expected, 1e-3f);
	EXPECT_NEAR(hero->MovingAngle(), expected, 1e-3f);
	EXPECT_NEAR(Signed(Yaw()), expected, 1e-2f);
	EXPECT_FALSE(S<bool>("isLoseMoving"));
	EXPECT_FALSE(heroObject->FindByPath("Arrow")->ActiveSelf());
	// The box (1 deep) first touches the person's box (1 deep) after p.z - 1 units: 5 units take
	// 30 frames at 10 units per second.
	EXPECT_EQ(S<int>("currentFrames"), static_cast<int>(std::nearbyint((p.z - 1.0f) / 10.0f * 60.0f)));
	EXPECT_EQ(S<Vec3>("cOPos"), person.FindByPath("PersonCamera")->transform().Position());
}

TEST_F(Aim, APersonHitButNotReachableStartsAFreeRun)
{
	struct Case
	{
		const char* name;
		bool gap;       ///< no ground between z = 2 and z = 3
		Vec3 person;
	};
	// In the first case the strips leave one unit of the way bare. In the second the boxes overlap
	// before the sweep moves: the sweep box ends at z = 0.5 and the person's begins at 0.3.
	const Case cases[] = {
		{"no ground on part of the way", true, Vec3(0.3f, 0.0f, 6.0f)},
		{"already touching the sweep at the start", false, Vec3(0.3f, 0.0f, 0.8f)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		GroundStrip(-5.0f, c.gap ? 2.0f : 20.0f);
		if (c.gap)
			GroundStrip(3.0f, 20.0f);
		CreateMainCamera();
		SpawnHero({{"cameraIsFollow", false}});
		GameObject& person = SpawnPerson(c.person);
		StartStanding();
		Drag(0.0f);

		// Still turned to face the person, and the camera still takes the person's marker.
		const Vec3 p = person.transform().Position();
		EXPECT_EQ(S<ObjectRef>("futureCollider").Get(), &person);
		EXPECT_NEAR(hero->BaseAngle(), std::atan(p.x / p.z) * 57.29578f, 1e-3f);
		EXPECT_TRUE(S<bool>("isLoseMoving"));
		// Set in the release frame and not yet counted down, so it still holds the full time.
		EXPECT_FLOAT_EQ(S<float>("loseTimer"), MainScript::loseTime);
		EXPECT_EQ(S<Vec3>("cOPos"), person.FindByPath("PersonCamera")->transform().Position());
		// No object to chase is set here, unlike in a free run that found no person; the camera
		// has the person's marker as its target.
		EXPECT_EQ(S<ObjectRef>("loseCameraObject").Get(), nullptr);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Aim, ASweepThatFindsNoPersonStartsAFreeRunAfterTheHerosOwnMarker)
{
	struct Case
	{
		const char* name;
		bool obstacle; ///< a box on the sweep's layers without NewHumanScript
	};
	for (const Case c : {Case{"nothing hit", false}, Case{"not a person", true}})
	{
		SCOPED_TRACE(c.name);
		GroundStrip(-5.0f, 40.0f);
		CreateMainCamera();
		SpawnHero({{"cameraIsFollow", false}});
		if (c.obstacle)
		{
			GameObject& box = game.scene().CreateObject("Crate");
			box.SetLayer(game.project.LayerByName("Waiting"));
			// Eight units out along 20 degrees, the heading that the 40-pixel drag below produces,
			// so that the sweep meets the box.
			box.transform().SetPosition(8.0f * HeadingDirection(20.0f) + Vec3(0.0f, 0.5f, 0.0f));
			box.AddComponent<BoxCollider>().isTrigger = true;
		}
		// Stands behind the hero, out of the sweep's way, and is put into the follower list by
		// hand instead of being recruited.
		GameObject& follower = SpawnPerson(Vec3(0.0f, 0.0f, -3.0f));
		S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(follower));
		StartStanding();
		Drag(40.0f);

		EXPECT_TRUE(hero->IsHeroMoving());
		EXPECT_NEAR(hero->MovingAngle(), 20.0f, 1e-4f);
		EXPECT_TRUE(S<bool>("isLoseMoving"));
		EXPECT_EQ(S<ObjectRef>("loseCameraObject").Get(), heroObject->FindByPath("CameraMarker"));
		EXPECT_TRUE(follower.GetComponent<NewHumanScript>()->isLoseRunning);
		// A quarter second later the followers are released along the aim.
		Steps(13);
		// 13 steps of 0.02 are 0.26 seconds, the first whole number of steps past a quarter
		// second.
		EXPECT_TRUE(follower.GetComponent<NewHumanScript>()->IsGoingForward());
		EXPECT_FLOAT_EQ(follower.GetComponent<NewHumanScript>()->DestinationAngle(), 20.0f);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Aim, AFreeRunCameraChasesTheHerosMarker)
{
	GroundStrip(-5.0f, 80.0f);
	GameObject& camera = CreateMainCamera(Vec3(0.0f, 20.0f, -20.0f));
	SpawnHero({{"cameraIsFollow", false}, {"loseCameraSpeed", 2.0f}});
	StartStanding();
	Drag(0.0f);
	const GameObject& marker = *heroObject->FindByPath("CameraMarker");
	// A copy taken ahead of the frame. The marker rides on the running hero, so its position is
	// read after the frame, when the hero has moved.
	const Vec3 before = camera.transform().Position();
	game.Frame(step);
	// t = frame time x loseCameraSpeed of the remaining way.
	const float t = step * 2.0f;
	EXPECT_NEAR(glm::distance(camera.transform().Position(), glm::mix(before, marker.transform().Position(), t)), 0.0f, 1e-3f);
}

TEST_F(Aim, TheArrowModeTurnEndsInALaunch)
{
	// The launch goes along +x, so the ground is widened to reach 40 units to that side.
	GroundStrip(-5.0f, 80.0f, 0.0f, 80.0f);
	SpawnHero({{"isArrowRotating", true}, {"angleSpeed", 25.0f}});
	StartStanding();
	Drag(180.0f); // 90 degrees to the right
	ASSERT_TRUE(S<bool>("isAngleMoving"));
	EXPECT_FALSE(hero->IsHeroMoving());
	// 0.5 degrees per step from the step after the release; the launch comes in the first step that
	// finds less than 0.75 degrees left, the 180th.
	Steps(178);
	EXPECT_TRUE(S<bool>("isAngleMoving"));
	EXPECT_NEAR(Yaw(), 89.0f, 0.05f);
	// The arrow keeps pointing along the aim while the hero turns under it.
	EXPECT_NEAR(Signed(ArrowYaw()), 1.0f, 0.05f);
	// This step finds 1.0 degree left and turns to 89.5. The next finds 0.5, which is below 0.75,
	// so it sets the hero exactly on 90 and launches.
	Steps(1);
	EXPECT_TRUE(S<bool>("isAngleMoving"));
	EXPECT_FALSE(hero->IsHeroMoving());
	Steps(1);
	EXPECT_FALSE(S<bool>("isAngleMoving"));
	EXPECT_TRUE(hero->IsHeroMoving());
	EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
	EXPECT_FLOAT_EQ(hero->MovingAngle(), 90.0f);
}

TEST_F(Aim, TheArrowModeTurnTakesTheShorterWay)
{
	SpawnHero({{"isArrowRotating", true}, {"angleSpeed", 25.0f}});
	StartStanding();
	Drag(-120.0f); // 60 degrees to the left
	Steps(10);
	// Ten steps of 0.5 degrees make about -5. Turning the long way round would give a positive
	// yaw.
	EXPECT_LT(Signed(Yaw()), -4.0f);
}

TEST_F(Aim, OnlyTheDirectLaunchSendsTheCrowdAtTheEnemy)
{
	for (const bool arrow : {false, true})
	{
		SCOPED_TRACE(arrow ? "arrow mode" : "direct");
		GroundStrip(-5.0f, 30.0f);
		SpawnHero({{"isCrowdMode", true}, {"isArrowRotating", arrow}});
		SpawnPerson(Vec3(0.0f, 0.0f, 8.0f), "Enemy");
		GameObject& follower = SpawnPerson(Vec3(0.0f, 0.0f, -2.0f));
		NavAgent& agent = follower.AddComponent<NavAgent>();
		// Kept to show that arrow mode leaves the agent's own distance untouched, while the direct
		// launch sets it to 1.
		const float stopping = agent.stoppingDistance;
		S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(follower));
		StartStanding();
		Drag(0.0f);
		Steps(2); // the arrow-mode turn launches at once: nothing to turn
		ASSERT_TRUE(hero->IsHeroMoving());
		EXPECT_EQ(S<bool>("isAttackingEnemy"), !arrow);
		EXPECT_FLOAT_EQ(agent.stoppingDistance, arrow ? stopping : 1.0f);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Aim, TheCameraTravelLandsExactlyOnTheTarget)
{
	GroundStrip(-5.0f, 20.0f);
	GameObject& camera = CreateMainCamera(Vec3(5.0f, 5.0f, 5.0f));
	SpawnHero({{"cameraIsFollow", false}});
	GameObject& person = SpawnPerson(Vec3(0.0f, 0.0f, 6.0f));
	StartStanding();
	Drag(0.0f);
	const int frames = S<int>("currentFrames");
	ASSERT_GT(frames, 2);
	const GameObject& marker = *person.FindByPath("PersonCamera");
	const Vec3 target = marker.transform().Position();
	// The release frame placed the camera with t = 0; each later frame moves it elapsed / frames of
	// its remaining way.
	const Vec3 start = camera.transform().Position();
	game.Frame(step);
	EXPECT_NEAR(glm::distance(camera.transform().Position(), glm::mix(start, target, 1.0f / frames)), 0.0f, 1e-4f);
	// With 30 frames this runs 28 more. The counter stood at 2 after the frame above, so it now
	// reads 30 and the next frame moves the camera by 30 / 30 of the way, which lands it without a
	// rounding remainder.
	for (int i = 2; i < frames; ++i)
		game.Frame(step);
	EXPECT_EQ(S<int>("elapsedFrames"), frames);
	game.Frame(step);
	EXPECT_EQ(camera.transform().Position(), target);
	EXPECT_NEAR(glm::distance(camera.transform().EulerAngles(), marker.transform().EulerAngles()), 0.0f, 1e-3f);
	// Then the count starts again while the camera rests on the target.
	EXPECT_EQ(S<int>("elapsedFrames"), 0);
	game.Frame(step);
	EXPECT_EQ(camera.transform().Position(), target);
}

TEST_F(Aim, ATravelOfNoFramesLandsAtOnce)
{
	GameObject& camera = CreateMainCamera(Vec3(5.0f, 5.0f, 5.0f));
	SpawnHero({{"cameraIsFollow", false}});
	// The travel is set up by hand, on a hero that is not in play. With zero frames the fraction
	// elapsed / frames would be 0 / 0, so the travel has to count as complete instead of putting
	// NaN into the camera.
	S<bool>("cameraIsMoving") = true;
	S<int>("currentFrames") = 0;
	S<int>("elapsedFrames") = 0;
	S<Vec3>("cOPos") = Vec3(1.0f, 2.0f, 3.0f);
	S<Vec3>("cORot") = Vec3(10.0f, 20.0f, 0.0f);
	game.Frame(step);
	EXPECT_EQ(camera.transform().Position(), Vec3(1.0f, 2.0f, 3.0f));
	EXPECT_NEAR(camera.transform().EulerAngles().y, 20.0f, 1e-3f);
	EXPECT_EQ(S<int>("elapsedFrames"), 0);
}

TEST_F(Aim, AFollowingCameraStaysOnTheHerosMarker)
{
	GroundStrip(-5.0f, 20.0f);
	GameObject& camera = CreateMainCamera();
	SpawnHero({{"cameraIsFollow", true}});
	SpawnPerson(Vec3(0.0f, 0.0f, 6.0f));
	StartStanding();
	Drag(0.0f);
	for (int i = 0; i < 5; ++i)
	{
		game.Frame(step);
		const GameObject& marker = *heroObject->FindByPath("CameraMarker");
		// Exact equality holds only if the camera is placed after the hero has moved in the same
		// frame; otherwise it would trail by one frame of running.
		EXPECT_EQ(camera.transform().Position(), marker.transform().Position());
	}
}

} // namespace
} // namespace lineup
