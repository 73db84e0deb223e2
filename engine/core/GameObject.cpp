/*
 * Keeps an object's own state and tells its Scene about changes of tag, activity and components.
 * Lookups through the hierarchy go over the Transform's children and back to their owning objects.
 * A new component passes through Attach, which links it, lists it and registers it before it can
 * be woken.
 */
#include "engine/core/GameObject.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Scene.h"

namespace lineup {

GameObject::GameObject(Scene& scene, std::string name) : mScene(&scene), mName(std::move(name)) {}

GameObject::~GameObject() = default;

ComponentType GameObject::MakeCodeType(const char* name, std::unique_ptr<Component> (*create)(), uint8_t hooks)
{
	return ComponentType{name, create, hooks};
}

void GameObject::SetCodeType(Component& c, const ComponentType* type)
{
	// A type set earlier is kept. The name pointer refers into `type`, so `type` must outlive the
	// component; CodeType passes a static.
	if (c.mType == nullptr)
	{
		c.mType = type;
		c.mTypeName = type->name.c_str();
	}
}

World& GameObject::world() const { return mScene->world(); }
const SlotTable* GameObject::Slots() const { return &mScene->Slots(); }

void GameObject::SetTag(Tag tag)
{
	if (tag == mTag)
		return;
	// The scene gets the old and the new tag while mTag still holds the old one.
	mScene->Retag(*this, mTag, tag);
	mTag = tag;
}

void GameObject::SetLayer(int layer)
{
	mLayer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

GameObject* GameObject::Parent() const
{
	Transform* p = mTransform.Parent();
	return p == nullptr ? nullptr : &p->Owner();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays)
{
	mTransform.SetParent(parent == nullptr ? nullptr : &parent->mTransform, worldPositionStays);
	// The new ancestors may differ in activity, so the state is worked out again after the move.
	mScene->SetActiveInternal(*this);
}

std::vector<GameObject*> GameObject::Children() const
{
	std::vector<GameObject*> out;
	out.reserve(mTransform.Children().size());
	for (Transform* t : mTransform.Children())
		out.push_back(&t->Owner());
	return out;
}

GameObject* GameObject::FindChildWithTag(const Tag& tag) const
{
	for (Transform* t : mTransform.Children())
		if (t->Owner().mTag == tag)
			return &t->Owner();
	return nullptr;
}

GameObject* GameObject::FindByPath(std::string_view path)
{
	GameObject* current = this;
	while (!path.empty())
	{
		const size_t slash = path.find('/');
		const std::string_view part = path.substr(0, slash);
		path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
		// Empty parts and "." are skipped, so "a//./b" equals "a/b" and an empty path returns this
		// object.
		if (part.empty() || part == ".")
			continue;
		GameObject* next = nullptr;
		// The first child of that name is taken for good; a later one with the same name is not
		// tried if the rest of the path fails.
		for (Transform* t : current->mTransform.Children())
			if (t->Owner().mName == part)
			{
				next = &t->Owner();
				break;
			}
		if (next == nullptr)
			return nullptr;
		current = next;
	}
	return current;
}

Component& GameObject::Attach(std::unique_ptr<Component> component)
{
	// The reference stays valid after the move below, which hands over the pointer and not the
	// component.
	Component& c = *component;
	c.mObject = this;
	c.mScene = mScene;
	mComponents.push_back(std::move(component));
	NoteComponentAdded();
	mScene->Register(c);
	if (mScene->IsLive() && mActiveInHierarchy)
		mScene->Wake(c);
	return c;
}

void GameObject::NoteComponentAdded()
{
	const size_t place = mComponents.size() - 1;
	if (place < kHearerBits && (mComponents[place]->Hooks() & kHookTriggers) != 0)
		mTriggerHearers |= uint64_t(1) << place;
}

void GameObject::CountTriggerHearers()
{
	mTriggerHearers = 0;
	for (size_t i = 0; i < mComponents.size() && i < kHearerBits; ++i)
		if ((mComponents[i]->Hooks() & kHookTriggers) != 0)
			mTriggerHearers |= uint64_t(1) << i;
}

void GameObject::SetActive(bool active)
{
	if (mActiveSelf == active)
		return;
	mActiveSelf = active;
	mScene->SetActiveInternal(*this);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive)
{
	const bool active = parentActive && mActiveSelf;
	// The flag changes before the refreshes, since each component's active state depends on it.
	if (active != mActiveInHierarchy)
	{
		mActiveInHierarchy = active;
		for (const auto& c : mComponents)
			mScene->Refresh(*c);
	}
	// Children are visited even when this object's state did not change.
	for (Transform* t : mTransform.Children())
		t->Owner().UpdateActiveInHierarchy(mActiveInHierarchy);
}

} // namespace lineup
