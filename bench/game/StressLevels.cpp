#include "bench/game/StressLevels.h"

#include "bench/FiftyBoxRoute.h"
#include "bench/game/PlayWorld.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "game/crowd/CrowdScript.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace lineup {

namespace {

using nlohmann::json;

const Template& LoadLevel(const std::string& name, const json& root)
{
	static std::map<std::string, const Template*> loaded;
	if (auto it = loaded.find(name); it != loaded.end())
		return *it->second;
	LoadErrors errors;
	TemplateLibrary& library = PlayWorld::Content().Library();
	errors.library = &library;
	const Template* t = library.LoadFromText(name, json{{"title", name}, {"root", root}}.dump(), errors);
	if (t == nullptr)
	{
		std::fprintf(stderr, "stress level %s does not load: %s\n", name.c_str(), errors.ToString().c_str());
		std::exit(2);
	}
	loaded[name] = t;
	return *t;
}

template <class T>
T& FieldOf(Component& component, const char* name)
{
	const Fields fields = FieldsOf(component);
	const FieldInfo* info = fields.Find(name);
	if (info == nullptr || info->kind != FieldKindOf<T>::value)
	{
		std::fprintf(stderr, "%s has no field %s of the expected kind\n", component.TypeName(), name);
		std::exit(2);
	}
	return *static_cast<T*>(info->ptr);
}

/// "P12": built by appending, which keeps GCC 12's -Wrestrict false alarm on `"P" + to_string` away.
std::string Named(const char* prefix, int i)
{
	std::string name(prefix);
	name += std::to_string(i);
	return name;
}

json Slab(const Vec3& center, const Vec3& size, float pitch = 0.0f)
{
	return {{"template", "templates/ground"},
		{"position", {center.x, center.y, center.z}},
		{"rotation", {pitch, 0, 0}},
		{"scale", {size.x, size.y, size.z}}};
}

json At(const char* tmpl, const Vec2& p, float heading, const std::string& name)
{
	return {{"template", tmpl}, {"name", name}, {"position", {p.x, 0, p.y}}, {"rotation", {0, heading, 0}}};
}

json Player(const Vec2& p, float heading, bool crowdMode)
{
	json player = At("templates/player", p, heading, "Player");
	if (crowdMode)
		player["components"] = json::array({{{"type", "MainScript"}, {"isCrowdMode", true}}});
	return player;
}

/// `lanes` lanes along z from -70 to 70, 16 apart, from x = -72 on: far enough apart that a figure or
/// a person has the same neighbours in every lane (the crowd's neighbour query reaches 3.6 units, its
/// grid cells 3), so the line's density, and the work per figure, stays the same at any length.
std::vector<Vec2> Serpentine(int lanes)
{
	std::vector<Vec2> corners;
	for (int k = 0; k < lanes; ++k)
	{
		const float x = -72.0f + 16.0f * static_cast<float>(k);
		const bool up = k % 2 == 0;
		corners.emplace_back(x, up ? -70.0f : 70.0f);
		corners.emplace_back(x, up ? 70.0f : -70.0f);
	}
	return corners;
}

std::vector<Vec2> SquareLoop(float half)
{
	return {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
}

/// The people of `level` named P0, P1, ... in order.
std::vector<GameObject*> People(GameObject& level, int count)
{
	std::vector<GameObject*> people;
	for (int i = 0; i < count; ++i)
	{
		GameObject* p = level.FindByPath(Named("P", i));
		if (p == nullptr)
		{
			std::fprintf(stderr, "person P%d is missing from the stress level\n", i);
			std::exit(2);
		}
		people.push_back(p);
	}
	return people;
}

StressRun Begin(const Template& level, std::vector<Vec2> corners, bool loop)
{
	StressRun run;
	run.play = std::make_unique<PlayWorld>(level);
	run.route = std::make_unique<RouteDriver>(std::move(corners), loop);
	return run;
}

} // namespace

StressRun SingleFileRun(int figures)
{
	// The hero starts this far along the route, with its trail behind it; ten lanes, or as many as
	// leave some 200 units to run.
	const float start = static_cast<float>(figures) + 12.0f;
	const int lanes = std::max(10, static_cast<int>(std::ceil((start + 200.0f) / 156.0f)));
	const std::vector<Vec2> corners = Serpentine(lanes);
	const RouteDriver route(corners, false);
	const std::string name = "bench/single_file_" + std::to_string(figures);
	const float width = 16.0f * static_cast<float>(lanes);
	json children = json::array({Slab({-80.0f + 0.5f * width, -0.5f, 0}, {width, 1, 160})});
	Vec2 p;
	float heading;
	route.PointAt(start, p, heading);
	children.push_back(Player(p, heading, false));
	// The people stand two units beside the route, out of the figures' reach: on it, the share of
	// figures passing someone would grow with the line's length (the first figures run ahead of
	// everyone), and the cost per figure with it.
	for (int i = 0; i < figures; ++i)
	{
		route.PointAt(start - static_cast<float>(i + 1), p, heading);
		const float h = heading * kDegToRad;
		const Vec2 aside = p + 2.0f * Vec2(std::cos(h), -std::sin(h));
		children.push_back(At("templates/crowd_group", aside, heading, Named("P", i)));
	}
	StressRun run = Begin(LoadLevel(name, {{"name", "SingleFile"}, {"children", children}}), corners, false);
	MainScript& hero = *run.play->hero();
	GameObject& level = *run.play->levelRoot();

	// The hand-over of each recruit: its group leaves the person and joins the single file.
	auto& snakes = FieldOf<std::vector<ObjectRef>>(hero, "snakesList");
	const int recruited = run.play->world().project().LayerByName("Recruited");
	for (GameObject* person : People(level, figures))
	{
		NewHumanScript* human = person->GetComponent<NewHumanScript>();
		GameObject* group = human == nullptr ? nullptr : human->humanObject.Get();
		CrowdScript* crowd = group == nullptr ? nullptr : group->GetComponent<CrowdScript>();
		if (crowd == nullptr)
		{
			run.error = "a person carries no follower group";
			return run;
		}
		// As the hero's contact makes it: the group joins the level instance, its ring goes out.
		human->isActive = false;
		group->SetParent(&level, true);
		snakes.push_back(ObjectRef(group));
		crowd->isFollowing = true;
		if (GameObject* ring = crowd->crowdObject.Get())
			ring->SetActive(false);
		human->humanObjectIsExists = false;
		person->SetLayer(recruited);
	}

	// The trail the hero ran to get here: one entry per physics step of running.
	const float stride = hero.heroSpeed * PlayWorld::StepFrame();
	auto& positions = FieldOf<Vec3PieceList>(hero, "savedPositionsList");
	auto& angles = FieldOf<Vec3PieceList>(hero, "savedAnglesList");
	positions.clear();
	angles.clear();
	const int entries = static_cast<int>(std::floor(start / stride));
	for (int k = 0; k <= entries; ++k)
	{
		const float d = k == entries ? start : static_cast<float>(k) * stride;
		route.PointAt(d, p, heading);
		positions.emplace_back(p.x, 0.0f, p.y);
		angles.emplace_back(0.0f, heading, 0.0f);
	}
	run.route->Start(hero, start);
	FieldOf<Vec3>(hero, "prevPos") = hero.transform().Position();
	return run;
}

StressRun CrowdRun(int followers)
{
	const std::vector<Vec2> corners = SquareLoop(25.0f);
	const std::string name = "bench/crowd_" + std::to_string(followers);
	json children = json::array({Slab({0, -0.5f, 0}, {80, 1, 80})});
	children.push_back(Player(corners[0], 0.0f, true));
	const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(followers))));
	for (int i = 0; i < followers; ++i)
	{
		const Vec2 p(static_cast<float>(i % side - side / 2), static_cast<float>(i / side - side / 2));
		children.push_back(At("templates/person", p, 0.0f, Named("P", i)));
	}
	StressRun run = Begin(LoadLevel(name, {{"name", "Crowd"}, {"children", children}}), corners, true);
	MainScript& hero = *run.play->hero();
	run.route->Start(hero, 0.0f);

	// The crowd-mode hand-over: each recruit navigates to the hero and joins its followers.
	auto& list = FieldOf<std::vector<ObjectRef>>(hero, "followHumansList");
	const int recruited = run.play->world().project().LayerByName("Recruited");
	const Vec3 target = hero.transform().Position();
	for (GameObject* person : People(*run.play->levelRoot(), followers))
	{
		NewHumanScript* human = person->GetComponent<NewHumanScript>();
		NavAgent* agent = person->GetComponent<NavAgent>();
		if (human == nullptr || agent == nullptr)
		{
			run.error = "a person carries no NavAgent";
			return run;
		}
		human->isActive = false;
		agent->SetDestination(target);
		list.push_back(ObjectRef(person));
		person->SetLayer(recruited);
		if (GameObject* ring = human->crowdObject.Get())
			ring->SetActive(false);
	}
	return run;
}

StressRun ZombieRun(int zombies)
{
	const std::vector<Vec2> corners = SquareLoop(25.0f);
	const std::string name = "bench/zombies_" + std::to_string(zombies);
	json children = json::array({Slab({0, -0.5f, 0}, {80, 1, 80})});
	children.push_back(Player(corners[0], 0.0f, false));
	const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(zombies))));
	for (int i = 0; i < zombies; ++i)
	{
		const Vec2 p(1.5f * static_cast<float>(i % side - side / 2), 1.5f * static_cast<float>(i / side - side / 2));
		children.push_back(At("templates/zombie", p, 180.0f, Named("Z", i)));
	}
	StressRun run = Begin(LoadLevel(name, {{"name", "Zombies"}, {"children", children}}), corners, true);
	run.route->Start(*run.play->hero(), 0.0f);
	return run;
}

const Template& CellMap(int columns, int rows)
{
	// The shipped grid level's cubes and weights, on a field of the given size.
	const std::string name = "bench/cell_map_" + std::to_string(columns) + "x" + std::to_string(rows);
	return LoadLevel(name,
		{{"name", "CellMap"},
			{"components",
				{{{"type", "MapCreationScript"},
					{"mapWidth", columns},
					{"mapHeight", rows},
					{"cellSize", 1.1},
					{"mapDeltaZ", 6},
					{"cubeChances", {4, 3, 3, 1}},
					{"sameColorChance", {15, 15, 15, 30}},
					{"chanceOfHole", 18},
					{"singleCubeDestruction", false},
					{"cubeDestructionDelay", 0.05},
					{"cubePrefabs", {"templates/block_red", "templates/block_blue", "templates/block_yellow", "templates/block_wall"}}}}}});
}

StressRun GridRun(int columns, int rows)
{
	const float half = 0.55f * static_cast<float>(columns) + 5.0f;
	const float far = 1.1f * static_cast<float>(rows) + 10.0f;
	const std::vector<Vec2> corners = {{-half, 5.0f}, {-half, far}, {half, far}, {half, 5.0f}};
	const std::string name = "bench/grid_" + std::to_string(columns) + "x" + std::to_string(rows);
	CellMap(columns, rows);
	json children = json::array({Slab({0, -0.5f, 0.5f * far}, {2 * half + 10, 1, far + 20})});
	children.push_back(Player(corners[0], 0.0f, false));
	children.push_back({{"template", "bench/cell_map_" + std::to_string(columns) + "x" + std::to_string(rows)}});
	StressRun run = Begin(LoadLevel(name, {{"name", "Grid"}, {"children", children}}), corners, true);
	run.route->Start(*run.play->hero(), 0.0f);
	return run;
}

const Template& FiftyBoxLevel()
{
	Random random(7);
	const FiftyBoxRoute route = MakeFiftyBoxRoute(random);
	const std::vector<Vec3>& flatTops = route.flatTops;
	json children = json::array();
	for (const RouteBox& box : route.boxes)
		children.push_back(Slab(box.center, box.size, box.pitch));
	const Vec3 first = flatTops.front();
	children.push_back({{"template", "templates/player"}, {"position", {first.x, first.y, first.z - 2.0f}}});
	for (int i = 0; i < 10; ++i)
	{
		const Vec3 at = flatTops[static_cast<size_t>(i * 3 + 1) % flatTops.size()];
		children.push_back({{"template", "templates/person"}, {"name", Named("P", i)}, {"position", {at.x - 2.0f, at.y, at.z}}});
	}
	const Vec3 last = flatTops.back();
	children.push_back({{"template", "templates/finish"}, {"position", {last.x, last.y, last.z}}});
	return LoadLevel("bench/fifty_boxes", {{"name", "FiftyBoxes"}, {"children", children}});
}

} // namespace lineup
