/*
 * Switches a build spot between a ghost and a finished obstacle by activating one object and
 * deactivating the other. Build leads to the built state, and ResetScript, called from
 * CreatedObstacleScript::LoseHP, leads back. Both set objectIsCreated, which keeps a second Build
 * from running on a standing obstacle.
 */
#include "game/blocks/CreationScript.h"

#include "engine/content/LoadErrors.h"
#include "game/blocks/CreatedObstacleScript.h"

namespace lineup {

void CreationScript::Reflect(Fields& f)
{
	f("flyingObjectsNumber", flyingObjectsNumber);
	f("color1Price", color1Price);
	f("color2Price", color2Price);
	f("color3Price", color3Price);
	f("color4Price", color4Price);
	f("color5Price", color5Price);
	f.State("savedPrice", savedPrice);
	f("createdObject", createdObject);
	f("objectIsCreated", objectIsCreated);
	f("ghostObject", ghostObject);
}

void CreationScript::OnLoaded(LoadErrors& errors)
{
	if (createdObject == nullptr)
		errors.AddField("createdObject", "must name the obstacle the spot builds");
	if (ghostObject == nullptr)
		errors.AddField("ghostObject", "must name the placeholder shown while nothing is built");
}

void CreationScript::Awake()
{
	// Must be read before Build sets color1Price to 0. A price of 20 then goes from 20 to 0 on
	// Build and back to 20 on ResetScript.
	savedPrice = color1Price;
}

void CreationScript::ResetScript()
{
	objectIsCreated = false;
	color1Price = savedPrice;
	if (GameObject* ghost = ghostObject.Get())
		ghost->SetActive(true);
	if (GameObject* built = createdObject.Get())
		built->SetActive(false);
	flyingObjectsNumber = 0;
}

bool CreationScript::Build()
{
	GameObject* built = createdObject.Get();
	if (objectIsCreated || built == nullptr)
		return false;
	color1Price = 0;
	color2Price = 0;
	color3Price = 0;
	color4Price = 0;
	color5Price = 0;
	flyingObjectsNumber = 0;
	objectIsCreated = true;
	if (GameObject* ghost = ghostObject.Get())
		ghost->SetActive(false);
	// Shown first: an obstacle that was hidden since the level began wakes up now.
	built->SetActive(true);
	if (CreatedObstacleScript* obstacle = built->GetComponent<CreatedObstacleScript>())
	{
		// Hit points come before PlayCreate, which ends by drawing the bar from hp / maxHP; in
		// this order the bar starts at 1.
		obstacle->hp = obstacle->maxHP;
		obstacle->PlayCreate();
	}
	return true;
}

} // namespace lineup
