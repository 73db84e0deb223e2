#pragma once
// The loop: one world owns a scene, its time, its services, physics and navigation.
#include "engine/content/Project.h"
#include "engine/core/LibraryClock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"

#include <memory>
#include <string>

namespace lineup {

class AudioSystem;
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

	/// Time inside the libraries' step and crowd update, summed while switched on.
	LibraryClock& libraryClock() { return mLibraryClock; }

private:
	void RunPendingStarts();
	void FixedStep();
	void DeliverContacts();

	ProjectSettings mProject;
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
	friend class Scene;
};

} // namespace lineup
