#pragma once
// The loop: one world owns a scene, its time, its services, physics and navigation.
#include "engine/content/Project.h"
#include "engine/core/FrameClock.h"
#include "engine/core/LibraryClock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"

#include <memory>
#include <span>
#include <string>

namespace lineup {

class AudioSystem;
class Component;
class NavWorld;
class PhysicsWorld;
class TemplateLibrary;

/// A frame (Frame()):
/// 1. input has been fed by the caller (Input::BeginFrame, then the frame's events);
/// 2. scaled time is added to the accumulator (capped at maxStepTime); for each whole fixed step:
///    pending Starts, every FixedUpdate (creation order), one physics step, then the step's trigger
///    contacts (Enter where an overlap began, Stay while it lasts) on both sides;
/// 3. pending Starts, every Update, the navigation agents, every LateUpdate;
/// 4. (the window app renders);
/// 5. delayed destroys count down; objects destroyed this frame are freed.
class World
{
public:
	World(const ProjectSettings& project, uint32_t seed = 1);
	~World();
	World(const World&) = delete;
	World& operator=(const World&) = delete;

	Scene& scene() { return *mScene; }
	Time& time() { return mTime; }
	Random& random() { return mRandom; }
	Input& input() { return mInput; }
	Prefs& prefs() { return mPrefs; }
	Analytics& analytics() { return mAnalytics; }
	PhysicsWorld& physics() { return *mPhysics; }
	NavWorld& nav() { return *mNav; }
	const ProjectSettings& project() const { return mProject; }

	/// The content the world plays from; null until set (tests may run without one).
	TemplateLibrary* templates() const { return mTemplates; }
	void SetTemplates(TemplateLibrary* library) { mTemplates = library; }
	/// Audio back end (the window app sets one); null plays nothing.
	AudioSystem* audio() const { return mAudio; }
	void SetAudio(AudioSystem* audio) { mAudio = audio; }

	/// Room for `copies` more object trees like `prototype`: in the scene's and the physics world's
	/// lists and the physics library's arrays that grow with the number of objects, so a level
	/// whose rules make such trees in play (a spawner, creatures that multiply) does not grow them
	/// then. Asks made in one frame add up (each spawner of a new level asks at the level's
	/// creation) and are taken at the end of that frame, beyond what the world then holds; the
	/// room stays when those objects go.
	void ReserveCopies(const GameObject& prototype, size_t copies);
	/// The same for `copies` trees each like one of `kinds` (room for the largest of them).
	void ReserveCopies(std::span<const GameObject* const> kinds, size_t copies);
	/// Room for `copies` more such trees taken at once, in the scene's lists and the Starts waiting
	/// (not the physics world's): for a caller about to make that many in one go (a field of cubes
	/// built in one pass), so those lists are allocated once instead of doubling, each time copied
	/// and their fresh pages faulted in, while it makes them.
	void ReserveCopiesNow(std::span<const GameObject* const> kinds, size_t copies);

	/// Runs one frame of `realDeltaSeconds` real time. [Limit: finite, >= 0; any other value runs
	/// the frame with no time passing]
	void Frame(float realDeltaSeconds);

	/// The diagnostic log: stderr (unless muted) and the trace.
	void Log(const std::string& text);
	void SetLogToStderr(bool on) { mLogToStderr = on; }

	/// Trace sink; null traces nothing. Check Tracing() before building an event.
	void SetTrace(Trace* trace);
	bool Tracing() const { return mTrace != nullptr; }
	/// Emits {"frame": n, "ev": ev, ...fields}.
	void Emit(const char* ev, nlohmann::json fields = nlohmann::json::object());

	/// Physics steps run so far.
	int64_t StepCount() const { return mStepCount; }

	/// The Update passes that have reached `c`'s place: those finished, and the one running once it
	/// has called that place or gone past it (low 32 bits; a pass calls places in creation order).
	uint32_t UpdatePassesAt(const Component& c) const;
	/// The frame time of every Update pass since the resting clocks were last caught up: when a
	/// frame's time differs from it, every resting clock is caught up before that frame's pass.
	float RestingFrameTime() const { return mClockFrameTime; }
	/// Counts Update passes for `owner` from now (the passes that reached its place so far are its
	/// own) until WakeClock: `catchUp` is called before a frame whose time differs from
	/// RestingFrameTime(), and adds, like the owner's own calls would have, that time once per pass
	/// not counted yet. The owner also catches up before any read of its sum, and wakes when it
	/// stops being active (the passes would not have called it then).
	void RestClock(FrameClock& clock, Component& owner, void (*catchUp)(Component&));
	void WakeClock(FrameClock& clock);

	/// Time inside the libraries' step and crowd update, summed while switched on.
	LibraryClock& libraryClock() { return mLibraryClock; }

private:
	void RunPendingStarts();
	void FixedStep();
	void DeliverContacts();
	/// Takes the room ReserveCopies was asked for in this frame.
	void TakeRoom();
	void ReserveRestingClocks();
	void CatchUpClocks();
	struct Room;
	/// What `copies` trees each like one of `kinds` hold at most, added to `room`.
	static void AddRoom(Room& room, std::span<const GameObject* const> kinds, size_t copies);

	ProjectSettings mProject;
	// The resting clocks outlive the scene (its components wake theirs as they go).
	struct RestingClock
	{
		FrameClock* clock;
		Component* owner;
		void (*catchUp)(Component&);
	};
	std::vector<RestingClock> mRestingClocks;
	float mClockFrameTime = 0.0f;
	uint64_t mUpdatePasses = 0; ///< finished
	uint64_t mUpdateAt = 0; ///< serial of the place the running Update pass called last
	bool mInUpdatePass = false;
	Time mTime;
	Random mRandom;
	Input mInput;
	Prefs mPrefs;
	Analytics mAnalytics;
	std::unique_ptr<Scene> mScene;
	std::unique_ptr<PhysicsWorld> mPhysics;
	std::unique_ptr<NavWorld> mNav;
	TemplateLibrary* mTemplates = nullptr;
	AudioSystem* mAudio = nullptr;
	Trace* mTrace = nullptr;
	double mAccumulator = 0.0;
	int64_t mStepCount = 0;
	LibraryClock mLibraryClock;
	bool mLogToStderr = true;
	std::vector<Component*> mPendingStart;
	std::vector<Component*> mStartBatch; ///< RunPendingStarts' scratch
	/// What ReserveCopies was asked for in frame `frame`, added up (-1: nothing asked).
	struct Room
	{
		int64_t frame = -1;
		size_t objects = 0;
		size_t components = 0;
		size_t colliders = 0;
		size_t bodies = 0;
		std::vector<size_t> tagged; ///< by tag id
	};
	Room mRoom;
	friend class Scene;
};

} // namespace lineup
