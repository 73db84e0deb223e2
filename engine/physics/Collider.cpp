#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace lineup {

Collider::~Collider() = default;

GameObject* Collider::AttachedBodyObject() const
{
	for (GameObject* o = &gameObject(); o != nullptr; o = o->Parent())
		if (o->GetComponent<Rigidbody>() != nullptr)
			return o;
	return nullptr;
}

void Collider::Awake() {}
void Collider::OnEnable() {}
void Collider::OnDisable() {}

} // namespace lineup
