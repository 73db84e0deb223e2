/*
 * Ties the presentation components to the names content knows them by, then publishes some of
 * their methods as operations that scene event calls can run by name. Registration stores only a
 * name and a small function holding a member pointer; no component is touched until a call
 * arrives. At that moment the function looks for the receiver through the "Canvas" tag, starting
 * from the component that made the call, and runs the member on it. Operations without an argument
 * and operations with text go through separate helpers.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/common/EventReceivers.h"
#include "game/common/Tags.h"
#include "game/presentation/CameraAnimScript.h"
#include "game/presentation/CameraCueScript.h"
#include "game/presentation/CameraObjectScript.h"
#include "game/presentation/CanvasScript.h"
#include "game/presentation/LevelLabelScript.h"
#include "game/presentation/HintScript.h"
#include "game/presentation/NoRotationScript.h"
#include "game/presentation/ResultScreenScript.h"
#include "game/presentation/SManager.h"
#include "game/presentation/PowerLabelScript.h"
#include "game/presentation/ScreenPanelsScript.h"
#include "game/presentation/ViewHoldScript.h"
#include "game/presentation/WorldSizeScript.h"

#include <string>

namespace lineup {

namespace {

/// An operation without argument on the T of the UI root (tag "Canvas").
template <class T>
void AddCanvasOperation(ComponentRegistry& registry, const std::string& type, const char* name, void (T::*member)())
{
	// The key is the type name, a dot and the method name, as in "CanvasScript.Victory". The
	// member pointer is captured by value, so the stored function does not depend on this call's
	// arguments staying alive.
	registry.AddOperation({type + "." + name, OperationArg::None,
		[member](Component& from, const EventCall&) {
			// The lookup is made anew on each call, so registration needs no scene. When no
			// receiver is found the call does nothing.
			if (T* t = ReceiverByTag<T>(from, tags::Canvas()))
				(t->*member)();
		},
		nullptr});
}

/// The same with the call's text.
template <class T>
void AddCanvasTextOperation(ComponentRegistry& registry, const std::string& type, const char* name, void (T::*member)(const std::string&))
{
	registry.AddOperation({type + "." + name, OperationArg::Text,
		[member](Component& from, const EventCall& call) {
			// The text is handed on as it came, empty or not; what an empty text means is left to
			// the member.
			if (T* t = ReceiverByTag<T>(from, tags::Canvas()))
				(t->*member)(call.text);
		},
		nullptr});
}

} // namespace

void RegisterPresentationComponents(ComponentRegistry& registry)
{
	registry.Register<CanvasScript>("CanvasScript");
	registry.Register<CameraAnimScript>("CameraAnimScript");
	registry.Register<CameraObjectScript>("CameraObjectScript");
	registry.Register<CameraCueScript>("CameraCueScript");
	registry.Register<LevelLabelScript>("LevelLabelScript");
	registry.Register<NoRotationScript>("NoRotationScript");
	registry.Register<SManager>("SManager");
	registry.Register<PowerLabelScript>("PowerLabelScript");
	registry.Register<ScreenPanelsScript>("ScreenPanelsScript");
	registry.Register<ViewHoldScript>("ViewHoldScript");
	registry.Register<WorldSizeScript>("WorldSizeScript");
	registry.Register<HintScript>("HintScript");
	registry.Register<ResultScreenScript>("ResultScreenScript");

	// Every screen operation is open to the scene's event calls: the ones nothing in the game calls
	// (the tutorial latches, the pop-ups) are what content hooks them for.
	static const std::pair<const char*, void (CanvasScript::*)()> kCanvas[] = {
		{"SetStart", &CanvasScript::SetStart}, {"Victory", &CanvasScript::Victory}, {"Defeat", &CanvasScript::Defeat},
		{"GoPlay", &CanvasScript::GoPlay}, {"SetLevel", &CanvasScript::SetLevel}, {"SetNoob", &CanvasScript::SetNoob},
		{"SetPro", &CanvasScript::SetPro}, {"SetHacker", &CanvasScript::SetHacker}, {"SetGod", &CanvasScript::SetGod},
		{"SetDiamond", &CanvasScript::SetDiamond}, {"SetHuman", &CanvasScript::SetHuman}, {"SetPoint", &CanvasScript::SetPoint},
		{"IBD", &CanvasScript::IBD}, {"ShowSuperTimer", &CanvasScript::ShowSuperTimer},
		{"HideSuperTimer", &CanvasScript::HideSuperTimer}, {"SetTutorial", &CanvasScript::SetTutorial},
		{"SetNoTutorial", &CanvasScript::SetNoTutorial}, {"SetTutorialClick", &CanvasScript::SetTutorialClick},
		{"SetNoTutorialClick", &CanvasScript::SetNoTutorialClick},
	};
	// T is deduced from the member pointer while the type name is passed as plain text, so the two
	// must be kept in step by hand: a wrong string would still compile and publish the operation
	// under the wrong name.
	for (const auto& [name, member] : kCanvas)
		AddCanvasOperation(registry, "CanvasScript", name, member);
	// ShowHint and SetCause take a string, so they need the text helper; the other operations here
	// take nothing.
	AddCanvasTextOperation(registry, "HintScript", "ShowHint", &HintScript::ShowHint);
	AddCanvasOperation(registry, "HintScript", "HideHint", &HintScript::HideHint);
	AddCanvasTextOperation(registry, "ResultScreenScript", "SetCause", &ResultScreenScript::SetCause);
	AddCanvasOperation(registry, "ResultScreenScript", "CountRecruit", &ResultScreenScript::CountRecruit);
	AddCanvasOperation(registry, "ResultScreenScript", "CountRuby", &ResultScreenScript::CountRuby);
	AddCanvasOperation(registry, "ResultScreenScript", "ShowResult", &ResultScreenScript::ShowResult);
	AddCanvasOperation(registry, "ResultScreenScript", "ResetResult", &ResultScreenScript::ResetResult);
}

} // namespace lineup
