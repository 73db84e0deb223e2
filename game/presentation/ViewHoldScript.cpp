#include "game/presentation/ViewHoldScript.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lineup {

void ViewHoldScript::Reflect(Fields& f)
{
	f("offset", offset);
	f("angles", angles);
}

void ViewHoldScript::Start()
{
	Hold();
}

void ViewHoldScript::Update()
{
	Hold();
}

void ViewHoldScript::Hold()
{
	const Transform* parent = transform().Parent();
	if (parent == nullptr)
		return;
	transform().SetPositionAndRotation(parent->Position() + offset, EulerToQuat(angles));
}

} // namespace lineup
