/*
 * Switches on one object from each of two lists, using indexes set in content. OnLoaded reports an
 * index outside its list, and InitClient goes through a helper that checks again, so a bad index
 * shows nothing instead of reading past the end.
 */
#include "game/blocks/ClientScript.h"

#include "engine/content/LoadErrors.h"

#include <string>

namespace lineup {

namespace {

void ActivateEntry(const std::vector<ObjectRef>& list, int index)
{
	if (index < 0 || index >= static_cast<int>(list.size()))
		return;
	if (GameObject* o = list[static_cast<size_t>(index)].Get())
		o->SetActive(true);
}

} // namespace

void ClientScript::Reflect(Fields& f)
{
	f("clientType", clientType);
	f("clients", clients);
	f("itemType", itemType);
	f("images", images);
}

void ClientScript::OnLoaded(LoadErrors& errors)
{
	// With 3 clients the indexes 0 to 2 pass; an empty list rejects even the default 0.
	if (clientType < 0 || clientType >= static_cast<int>(clients.size()))
		errors.AddField("clientType", "must index clients (0.." + std::to_string(static_cast<int>(clients.size()) - 1) + ")");
	if (itemType < 0 || itemType >= static_cast<int>(images.size()))
		errors.AddField("itemType", "must index images (0.." + std::to_string(static_cast<int>(images.size()) - 1) + ")");
}

void ClientScript::InitClient()
{
	ActivateEntry(images, itemType);
	ActivateEntry(clients, clientType);
}

} // namespace lineup
