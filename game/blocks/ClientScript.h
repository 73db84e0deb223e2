#pragma once
// Shows one client figure and one item picture, chosen by two type numbers.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// InitClient only ever activates: calling it again with other type numbers leaves the earlier
/// figure and picture shown as well.
///
/// Content contract (checked at load): `clientType` indexes `clients` and `itemType` indexes `images`.
class ClientScript : public Component
{
public:
	/// Index into `clients`.
	int clientType = 0;
	/// Client figures; InitClient activates one.
	std::vector<ObjectRef> clients;
	/// Index into `images`.
	int itemType = 0;
	/// Item pictures; InitClient activates one.
	std::vector<ObjectRef> images;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;

	/// Activates `images`[`itemType`], then `clients`[`clientType`]. An index outside its list (or an
	/// empty entry) is skipped.
	void InitClient();
};

} // namespace lineup
