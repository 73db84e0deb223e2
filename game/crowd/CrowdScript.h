#pragma once
// A follower group riding on a person; once following the hero it trades itself for one zombie.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace lineup {

class Collider;
struct Material;

/// On a trigger volume that is a person's `humanObject` (NewHumanScript). The hero takes the group
/// over (sets `isFollowing`, recolours `materialObject`, hides `crowdObject`) and leads it in single
/// file. A following group that touches a live zombie still in play destroys the zombie and itself,
/// at most once.
class CrowdScript : public Component
{
public:
	/// Object whose skinned mesh gets `collectedMaterial` when the hero takes the group over; may be
	/// empty.
	ObjectRef materialObject;
	/// Name of the following look in the content's material table ("" for none); see
	/// CollectedMaterial() for the material itself.
	std::string collectedMaterial;
	/// Marker the hero hides when it takes the group over; may be empty.
	ObjectRef crowdObject;
	/// Set by the hero when the group joins its single file.
	bool isFollowing = false;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	/// The zombie rule, the same when a contact begins and while it lasts.
	void OnTriggerEnter(Collider& other) override;
	void OnTriggerStay(Collider& other) override;

	/// The material named by `collectedMaterial`; null for none (or for a group built in code).
	const Material* CollectedMaterial() const { return mCollectedMaterial; }
	/// Not yet used up.
	bool IsActive() const { return isActive; }

private:
	void ApplyContactRules(GameObject& other);

	bool isActive = true;
	const Material* mCollectedMaterial = nullptr;
};

} // namespace lineup
