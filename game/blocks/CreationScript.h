#pragma once
// A build spot: the parent of an ally obstacle, with its prices, its ghost and its build state.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

/// Unbuilt (the ghost shown, `createdObject` hidden) or built. Build (the building step) spends the
/// prices, shows the obstacle with full hit points and starts its build animation; ResetScript,
/// called by the obstacle when its hit points run out, returns the spot to unbuilt and restores the
/// first colour's price only (the other four stay spent).
///
/// Content contract: `createdObject` and `ghostObject` name objects of the spot's tree (checked at
/// load); `createdObject` normally carries the ally CreatedObstacleScript.
class CreationScript : public Component
{
public:
	/// Objects flying to the spot for the current build.
	int flyingObjectsNumber = 0;
	/// Build price in each of the five colours.
	int color1Price = 0;
	int color2Price = 0;
	int color3Price = 0;
	int color4Price = 0;
	int color5Price = 0;
private:
	/// `color1Price` as it was at creation.
	int savedPrice = 0;
public:
	/// The built obstacle; shown when built.
	ObjectRef createdObject;
	/// The obstacle has been built.
	bool objectIsCreated = false;
	/// Placeholder shown while nothing is built.
	ObjectRef ghostObject;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;

	/// Returns the spot to unbuilt: flag and count cleared, `color1Price` restored, ghost shown,
	/// `createdObject` hidden.
	void ResetScript();
	/// The building step. On an unbuilt spot: every price is spent (set to 0), the count cleared, the
	/// spot marked built, the ghost hidden, `createdObject` shown and, if it carries a
	/// CreatedObstacleScript, given full hit points and its PlayCreate. Returns false, changing
	/// nothing, on a built spot or without a live `createdObject`.
	bool Build();

	int SavedPrice() const { return savedPrice; }
};

} // namespace lineup
