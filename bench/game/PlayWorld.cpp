/*
 * Brings the shipped main scene up in a World and runs it until the hero is in play, so that a
 * benchmark starts from a live level. Both constructors go through StartMainScene, which stores a
 * level number, instantiates the scene, finds the level flow by tag and sends one go-on action;
 * the template constructor then appends its own level and has the flow load it. The content is
 * shared by the whole process, while each instance owns its World. A set-up step that fails prints
 * to stderr and exits with code 2.
 */
#include "bench/game/PlayWorld.h"

#include "app/common/AppPaths.h"
#include "engine/content/Template.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"

#include <cstdio>
#include <cstdlib>

namespace lineup {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path& ContentDir()
{
	static std::filesystem::path dir = DefaultContentDir();
	return dir;
}

} // namespace

float PlayWorld::StepFrame()
{
	return Content().Project().fixedStep;
}

void PlayWorld::SetContentDir(std::filesystem::path dir)
{
	ContentDir() = std::move(dir);
}

GameContent& PlayWorld::Content()
{
	static std::unique_ptr<GameContent> content = [] {
		LoadErrors errors;
		std::unique_ptr<GameContent> c = GameContent::Load(ContentDir(), errors);
		// Recorded errors count as failure even when an object came back.
		if (c == nullptr || !errors.Empty())
		{
			std::fprintf(stderr, "the shipped content does not load: %s\n", errors.ToString().c_str());
			std::exit(2);
		}
		return c;
	}();
	return *content;
}

int PlayWorld::ShippedLevelCount()
{
	// The first call starts a whole temporary world to read the list; a fresh one, since AddLevel
	// lengthens the list of the flow it is called on.
	static const int count = [] {
		PlayWorld play(1);
		return static_cast<int>(play.flow().levels.size());
	}();
	return count;
}

PlayWorld::PlayWorld(int level)
{
	StartMainScene(level);
}

PlayWorld::PlayWorld(const Template& level)
{
	StartMainScene(1);
	AddLevel(level);
	mFlow->LoadNextLevel(false);
	SettleIntoPlay();
}

PlayWorld::~PlayWorld()
{
	mWorld.reset();
}

void PlayWorld::StartMainScene(int storedLevel)
{
	GameContent& content = Content();
	mWorld = std::make_unique<World>(content.Project(), 1);
	mWorld->SetTemplates(&content.Library());
	mWorld->SetLogToStderr(false);
	// The number has to be in the prefs before the flow creates its level.
	StoreLevel(storedLevel);
	LoadErrors errors;
	const Template* main = content.Library().Load(content.Project().mainScene, errors);
	if (main == nullptr)
	{
		std::fprintf(stderr, "the main scene does not load: %s\n", errors.ToString().c_str());
		std::exit(2);
	}
	mWorld->scene().Instantiate(*main, Vec3(0.0f), kIdentityQuat);
	GameObject* flowObject = mWorld->scene().FindWithTag(tags::LevelObject());
	mFlow = flowObject == nullptr ? nullptr : flowObject->GetComponent<LevelScript>();
	if (mFlow == nullptr)
	{
		std::fprintf(stderr, "the main scene has no level flow\n");
		std::exit(2);
	}
	// Past the start-up block (startBlockTime), then the go-on action starts the level.
	for (int i = 0; i < 80; ++i)
	{
		// Frames 0 to 71 pass 1.2 seconds first, and seven plain frames follow the action.
		if (i == 72)
			Go(kFrame);
		else
			Frame(kFrame);
	}
	SettleIntoPlay();
}

void PlayWorld::SettleIntoPlay()
{
	for (int i = 0; i < 30; ++i)
		Frame(kFrame);
	MainScript* h = hero();
	if (h == nullptr || !h->isStarted)
	{
		std::fprintf(stderr, "the level did not go into play\n");
		std::exit(2);
	}
}

MainScript* PlayWorld::hero()
{
	GameObject* o = mWorld->scene().FindWithTag(tags::Ball());
	return o == nullptr ? nullptr : o->GetComponent<MainScript>();
}

GameObject* PlayWorld::levelRoot()
{
	return mFlow->LevelObject().Get();
}

void PlayWorld::Frame(float dt)
{
	mWorld->input().BeginFrame();
	mWorld->Frame(dt);
}

void PlayWorld::Go(float dt)
{
	mWorld->input().BeginFrame();
	mWorld->input().Go();
	mWorld->Frame(dt);
}

int PlayWorld::AddLevel(const Template& level)
{
	mFlow->levels.push_back(TemplateRef{&level});
	// Numbers are 1-based, so the size after the append is the new level's number: a fifth entry
	// is level 5.
	const int number = static_cast<int>(mFlow->levels.size());
	StoreLevel(number);
	return number;
}

void PlayWorld::StoreLevel(int number)
{
	mWorld->prefs().SetInt(LevelScript::kLevelKey, number);
}

} // namespace lineup
