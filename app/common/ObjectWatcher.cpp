/*
 * Reports changes in chosen scene objects as trace events. WatchList::Add parses the requests, and
 * ObjectWatcher keeps the last reported state of each matching object, keyed by serial number.
 * AfterFrame compares the scene with that state, emits the differences and stores the new values.
 * It must run after each frame, as creation, activity and field changes are detected by comparing
 * successive calls.
 */
#include "app/common/ObjectWatcher.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/media/MeshRenderer.h"

#include <algorithm>
#include <utility>

namespace lineup {

namespace {

nlohmann::json Vec(const Vec3& v)
{
	return nlohmann::json::array({v.x, v.y, v.z});
}

/// The component of type `type` on `o` (MeshRenderer also finds a SkinnedMeshRenderer); null if none.
Component* ComponentNamed(const GameObject& o, const std::string& type)
{
	// The exact type name is tried first; only then does a MeshRenderer request accept a derived
	// renderer.
	for (const auto& c : o.Components())
		if (!c->IsDestroyed() && type == c->TypeName())
			return c.get();
	if (type == "MeshRenderer")
		return const_cast<GameObject&>(o).GetComponent<MeshRenderer>();
	return nullptr;
}

std::optional<nlohmann::json> ParameterValue(const Animator& a, const std::string& field)
{
	// The word is taken before the parameters are searched, so a parameter that is itself called
	// "state" can't be watched.
	if (field == "state")
		return nlohmann::json(a.CurrentState());
	const AnimatorController* controller = a.Controller();
	if (controller == nullptr)
		return std::nullopt;
	const auto& params = controller->Parameters();
	const auto it = std::find_if(params.begin(), params.end(), [&](const AnimatorParam& p) { return p.name == field; });
	if (it == params.end())
		return std::nullopt;
	switch (it->kind)
	{
	case AnimatorParamKind::Bool: return nlohmann::json(a.GetBool(field));
	case AnimatorParamKind::Int: return nlohmann::json(a.GetInteger(field));
	case AnimatorParamKind::Float: return nlohmann::json(a.GetFloat(field));
	}
	// Parameters of other kinds have no value to report, so they produce no field events.
	return std::nullopt;
}

} // namespace

bool WatchList::Add(const std::string& item, std::string& error)
{
	const size_t colon = item.find(':');
	const std::string kind = item.substr(0, colon);
	const std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
	// This form has no colon, so it has to be accepted before the check that demands one.
	if (item == "camera")
	{
		camera = true;
		return true;
	}
	if (colon == std::string::npos || value.empty() || (kind != "name" && kind != "tag" && kind != "field"))
	{
		error = "expected name:NAME, tag:TAG, field:COMPONENT.FIELD or camera, not '" + item + "'";
		return false;
	}
	if (kind == "name")
		names.push_back(value);
	else if (kind == "tag")
		tags.push_back(value);
	else
	{
		// Splits at the first dot: "Animator.isFight" becomes Animator and isFight. A dot at
		// either end would leave one half empty and is refused.
		const size_t dot = value.find('.');
		if (dot == std::string::npos || dot == 0 || dot + 1 == value.size())
		{
			error = "expected field:COMPONENT.FIELD (as NewHumanScript.enemyHP or Animator.isFight), not '" + item + "'";
			return false;
		}
		fields.emplace_back(value.substr(0, dot), value.substr(dot + 1));
	}
	return true;
}

ObjectWatcher::ObjectWatcher(WatchList list) : mList(std::move(list))
{
	// AfterFrame divides by this value, so zero must not get through.
	mList.every = std::max(mList.every, 1);
}

bool ObjectWatcher::Matches(const GameObject& o) const
{
	// An untagged object can match by name only.
	return std::find(mList.names.begin(), mList.names.end(), o.Name()) != mList.names.end() ||
		(!o.GetTag().IsEmpty() && std::find(mList.tags.begin(), mList.tags.end(), o.GetTag().Name()) != mList.tags.end());
}

nlohmann::json ObjectWatcher::FieldsOf(const GameObject& o) const
{
	nlohmann::json out = nlohmann::json::object();
	for (const auto& [type, field] : mList.fields)
	{
		Component* c = ComponentNamed(o, type);
		if (c == nullptr)
			continue;
		std::optional<nlohmann::json> value;
		// Animators answer with live parameters and renderers with the current material's name;
		// the rest, including other renderer fields, goes through the reflected fields.
		if (const auto* animator = dynamic_cast<const Animator*>(c))
			value = ParameterValue(*animator, field);
		else if (const auto* renderer = dynamic_cast<const MeshRenderer*>(c); renderer != nullptr && field == "material")
			value = renderer->GetMaterial() == nullptr ? nlohmann::json("") : nlohmann::json(renderer->GetMaterial()->name);
		else
		{
			const Fields list = lineup::FieldsOf(*c);
			if (const FieldInfo* f = list.Find(field))
				value = FieldToJson(*f);
		}
		// A field that isn't found adds no key, so a misspelt one stays silent and raises no
		// error.
		if (value)
			out[type + "." + field] = std::move(*value);
	}
	return out;
}

void ObjectWatcher::AfterFrame(Scene& scene, int64_t frame, Trace& trace)
{
	// With every at 30, frames 0, 30 and 60 are samples. Only positions and the camera pose wait
	// for them; activity and fields are compared on each call.
	const bool sample = frame % mList.every == 0;
	// Marks are cleared first and set again during the walk, so whatever is still unmarked
	// afterwards is gone.
	for (auto& [id, w] : mWatched)
		w.seen = false;
	for (GameObject* o : scene.Objects())
	{
		if (o == nullptr || o->IsDestroyed() || !Matches(*o))
			continue;
		// The serial keeps objects that share a name apart.
		const uint64_t id = o->Serial();
		const nlohmann::json pos = Vec(o->transform().Position());
		const nlohmann::json fields = mList.fields.empty() ? nlohmann::json::object() : FieldsOf(*o);
		auto base = [&](const char* what) {
			return nlohmann::json{{"frame", frame}, {"ev", "watch"}, {"what", what}, {"object", o->Name()}, {"id", id}};
		};
		auto [it, created] = mWatched.try_emplace(id);
		Watched& w = it->second;
		w.seen = true;
		if (created)
		{
			w.name = o->Name();
			w.active = o->ActiveInHierarchy();
			w.pos = pos;
			nlohmann::json e = base("created");
			e["tag"] = o->GetTag().IsEmpty() ? std::string() : o->GetTag().Name();
			e["active"] = w.active;
			e["pos"] = pos;
			trace.Emit(e);
		}
		else
		{
			if (o->ActiveInHierarchy() != w.active)
			{
				w.active = o->ActiveInHierarchy();
				nlohmann::json e = base("active");
				e["value"] = w.active;
				trace.Emit(e);
			}
			// Compared with the last reported position, so an object that moves and returns
			// between two samples emits nothing.
			if (sample && w.pos != pos)
			{
				w.pos = pos;
				nlohmann::json e = base("pos");
				e["pos"] = pos;
				trace.Emit(e);
			}
		}
		for (auto f = fields.begin(); f != fields.end(); ++f)
		{
			// A new object has no stored fields, so each first value is emitted, right after its
			// "created" event.
			auto last = w.fields.find(f.key());
			if (last != w.fields.end() && last->second == f.value())
				continue;
			nlohmann::json e = base("field");
			e["field"] = f.key();
			e["value"] = f.value();
			trace.Emit(e);
			w.fields[f.key()] = f.value();
		}
	}
	for (auto it = mWatched.begin(); it != mWatched.end();)
	{
		if (it->second.seen)
		{
			++it;
			continue;
		}
		// Uses the stored name, because there is no object left to ask.
		trace.Emit({{"frame", frame}, {"ev", "watch"}, {"what", "destroyed"}, {"object", it->second.name}, {"id", it->first}});
		// Erasing returns the next entry, which is why the loop advances only in the other branch.
		it = mWatched.erase(it);
	}

	if (mList.camera && sample)
	{
		static const Tag mainCamera("MainCamera");
		if (const GameObject* camera = scene.FindWithTag(mainCamera))
		{
			nlohmann::json pose{{"pos", Vec(camera->transform().Position())}, {"rot", Vec(camera->transform().EulerAngles())}};
			// There is no stored pose at first, so the first sample that finds a camera always
			// emits.
			if (!mCameraPose || *mCameraPose != pose)
			{
				nlohmann::json e{{"frame", frame}, {"ev", "camera"}, {"pos", pose["pos"]}, {"rot", pose["rot"]}};
				trace.Emit(e);
				// Moved only after the event has copied both parts of the pose.
				mCameraPose = std::move(pose);
			}
		}
	}
}

} // namespace lineup
