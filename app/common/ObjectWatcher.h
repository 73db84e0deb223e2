#pragma once
// Traces chosen scene objects (by name or tag), chosen component fields of them, and the main
// camera's pose, for lineup-headless --trace-watch.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

class GameObject;
class Scene;
class Trace;

/// What to watch, from the values of --trace-watch:
///   name:NAME         every object named NAME (at any depth)
///   tag:TAG           every object tagged TAG
///   field:COMP.FIELD  that field of component COMP on each watched object: a reflected field
///                     (NewHumanScript.enemyHP), MeshRenderer.material (the current material),
///                     Animator.PARAM (an animation parameter) or Animator.state (the current state)
///   camera            the pose of the main camera (the object tagged "MainCamera")
struct WatchList
{
	std::vector<std::string> names;
	std::vector<std::string> tags;
	/// (component type, field) pairs.
	std::vector<std::pair<std::string, std::string>> fields;
	bool camera = false;
	/// Frames between position samples (and camera poses); at least 1.
	int every = 30;

	bool Empty() const { return names.empty() && tags.empty() && !camera; }
	/// Adds one value of --trace-watch; false with `error` set when it is not one of the forms above.
	bool Add(const std::string& item, std::string& error);
};

/// Emits, after each frame, for each object the list matches ("ev": "watch", with "object" (its
/// name) and "id" (a number unique to the object in the run)):
///   "what": "created"   the first frame it exists (with "tag", "active" and "pos")
///   "what": "active"    its active state changed ("value")
///   "what": "pos"       every `every` frames, its world position when it moved since the last one
///   "what": "field"     a watched field changed ("field": "COMP.FIELD", "value"), first value at creation
///   "what": "destroyed" the first frame it is gone
/// and with `camera`, every `every` frames when it changed: {"ev": "camera", "pos", "rot"} (world
/// position, Euler angles in degrees). Nothing is emitted for names or tags that match nothing.
class ObjectWatcher
{
public:
	explicit ObjectWatcher(WatchList list);
	/// Call after each frame; `frame` is the frame just run.
	void AfterFrame(Scene& scene, int64_t frame, Trace& trace);

private:
	struct Watched
	{
		std::string name;
		bool active = false;
		std::optional<nlohmann::json> pos;
		std::map<std::string, nlohmann::json> fields;
		bool seen = false;
	};
	bool Matches(const GameObject& o) const;
	nlohmann::json FieldsOf(const GameObject& o) const;

	WatchList mList;
	std::map<uint64_t, Watched> mWatched;
	std::optional<nlohmann::json> mCameraPose;
};

} // namespace lineup
