#pragma once
// What the result screens say: the recruits and rubies of the level won, or why it was lost.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace lineup {

/// On the UI root. Content's event calls feed it: "ResultScreenScript.CountRecruit" (the player's
/// recruits), "ResultScreenScript.CountRuby" (a ruby's pickup), "ResultScreenScript.SetCause <text>"
/// (each cause of death names itself); "ResultScreenScript.ShowResult" (the UI entering a result
/// screen) writes the texts and "ResultScreenScript.ResetResult" (leaving it for the next play)
/// starts the next level's count. Each text object may be empty and is then skipped.
class ResultScreenScript : public Component
{
public:
	/// Text objects on the passed screen and the failed screen.
	ObjectRef recruitsText;
	ObjectRef rubiesText;
	ObjectRef causeText;
	/// Written before the numbers.
	std::string recruitsLabel = "Recruits ";
	std::string rubiesLabel = "Rubies +";
	/// Shown when a loss came with no cause of its own.
	std::string defaultCause = "The run is over";

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;

	void CountRecruit() { ++recruits; }
	void CountRuby() { ++rubies; }
	void SetCause(const std::string& text) { cause = text; }
	void ShowResult();
	void ResetResult();

	int Recruits() const { return recruits; }
	int Rubies() const { return rubies; }
	const std::string& Cause() const { return cause; }

private:
	int recruits = 0;
	int rubies = 0;
	std::string cause;
};

} // namespace lineup
