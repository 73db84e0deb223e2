#include "engine/content/Fields.h"

#include "engine/content/Template.h"

#include <cassert>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace lineup {


const char* FieldKindName(FieldKind kind)
{
	switch (kind)
	{
	case FieldKind::Bool: return "a boolean";
	case FieldKind::Int: return "an integer";
	case FieldKind::Float: return "a number";
	case FieldKind::String: return "a string";
	case FieldKind::Vec2: return "an array of 2 numbers";
	case FieldKind::Vec3: return "an array of 3 numbers";
	case FieldKind::Color: return "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")";
	case FieldKind::LayerMask: return "a layer mask (an array of layer names)";
	case FieldKind::Object: return "an object path (a string)";
	case FieldKind::ObjectList: return "an array of object paths";
	case FieldKind::Template: return "a template name (a string)";
	case FieldKind::TemplateList: return "an array of template names";
	case FieldKind::Curve: return "a curve (an array of [time, value, inTangent, outTangent])";
	case FieldKind::IntList: return "an array of integers";
	case FieldKind::FloatList: return "an array of numbers";
	case FieldKind::Vec3List: return "an array of [x, y, z]";
	case FieldKind::StringList: return "an array of strings";
	case FieldKind::ColorList: return "an array of colours";
	}
	return "?";
}

const FieldInfo* Fields::Find(std::string_view name) const
{
	for (const auto& f : mList)
		if (name == f.name)
			return &f;
	return nullptr;
}

Fields FieldsOf(Component& component)
{
	Fields f;
	component.Reflect(f);
	return f;
}

namespace {

ObjectRef Remapped(const ObjectRef& ref, const ObjectRemap* remap)
{
	if (remap == nullptr)
		return ref;
	if (GameObject* target = remap->Find(ref.Get()))
		return ObjectRef(target);
	return ref;
}

template <class T>
T& As(const FieldInfo& f)
{
	return *static_cast<T*>(f.ptr);
}

} // namespace

void CopyTuningFields(Component& from, Component& to, const ObjectRemap* remap)
{
	Fields a = FieldsOf(from);
	Fields b = FieldsOf(to);
	assert(a.List().size() == b.List().size());
	for (size_t i = 0; i < a.List().size(); ++i)
	{
		const FieldInfo& s = a.List()[i];
		const FieldInfo& d = b.List()[i];
		if (!s.tuning)
			continue;
		switch (s.kind)
		{
		case FieldKind::Bool: As<bool>(d) = As<bool>(s); break;
		case FieldKind::Int: As<int>(d) = As<int>(s); break;
		case FieldKind::Float: As<float>(d) = As<float>(s); break;
		case FieldKind::String: As<std::string>(d) = As<std::string>(s); break;
		case FieldKind::Vec2: As<Vec2>(d) = As<Vec2>(s); break;
		case FieldKind::Vec3: As<Vec3>(d) = As<Vec3>(s); break;
		case FieldKind::Color: As<Vec4>(d) = As<Vec4>(s); break;
		case FieldKind::LayerMask: As<LayerMask>(d) = As<LayerMask>(s); break;
		case FieldKind::Object: As<ObjectRef>(d) = Remapped(As<ObjectRef>(s), remap); break;
		case FieldKind::ObjectList:
		{
			auto& out = As<std::vector<ObjectRef>>(d);
			const auto& in = As<std::vector<ObjectRef>>(s);
			out.clear();
			out.reserve(in.size());
			for (const auto& r : in)
				out.push_back(Remapped(r, remap));
			break;
		}
		case FieldKind::Template: As<TemplateRef>(d) = As<TemplateRef>(s); break;
		case FieldKind::TemplateList: As<std::vector<TemplateRef>>(d) = As<std::vector<TemplateRef>>(s); break;
		case FieldKind::Curve: As<Curve>(d) = As<Curve>(s); break;
		case FieldKind::IntList: As<std::vector<int>>(d) = As<std::vector<int>>(s); break;
		case FieldKind::FloatList: As<std::vector<float>>(d) = As<std::vector<float>>(s); break;
		case FieldKind::Vec3List: As<std::vector<Vec3>>(d) = As<std::vector<Vec3>>(s); break;
		case FieldKind::StringList: As<std::vector<std::string>>(d) = As<std::vector<std::string>>(s); break;
		case FieldKind::ColorList: As<std::vector<Vec4>>(d) = As<std::vector<Vec4>>(s); break;
		}
	}
}

namespace {

nlohmann::json Vec(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json ObjectName(const ObjectRef& r)
{
	const GameObject* o = r.Get();
	return o == nullptr ? nlohmann::json(nullptr) : nlohmann::json(o->Name());
}

nlohmann::json TemplateName(const TemplateRef& t)
{
	return t.tmpl == nullptr ? nlohmann::json(nullptr) : nlohmann::json(t.tmpl->Name());
}

} // namespace

nlohmann::json FieldToJson(const FieldInfo& f)
{
	switch (f.kind)
	{
	case FieldKind::Bool: return As<bool>(f);
	case FieldKind::Int: return As<int>(f);
	case FieldKind::Float: return As<float>(f);
	case FieldKind::String: return As<std::string>(f);
	case FieldKind::Vec2: return nlohmann::json::array({As<Vec2>(f).x, As<Vec2>(f).y});
	case FieldKind::Vec3: return Vec(As<Vec3>(f));
	case FieldKind::Color:
	{
		const Vec4& c = As<Vec4>(f);
		return nlohmann::json::array({c.r, c.g, c.b, c.a});
	}
	case FieldKind::LayerMask: return As<LayerMask>(f).bits;
	case FieldKind::Object: return ObjectName(As<ObjectRef>(f));
	case FieldKind::ObjectList:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& r : As<std::vector<ObjectRef>>(f))
			a.push_back(ObjectName(r));
		return a;
	}
	case FieldKind::Template: return TemplateName(As<TemplateRef>(f));
	case FieldKind::TemplateList:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& t : As<std::vector<TemplateRef>>(f))
			a.push_back(TemplateName(t));
		return a;
	}
	case FieldKind::Curve:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& k : As<Curve>(f).Keys())
			a.push_back({k.time, k.value, k.inTangent, k.outTangent});
		return a;
	}
	case FieldKind::IntList: return As<std::vector<int>>(f);
	case FieldKind::FloatList: return As<std::vector<float>>(f);
	case FieldKind::Vec3List:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& v : As<std::vector<Vec3>>(f))
			a.push_back(Vec(v));
		return a;
	}
	case FieldKind::StringList: return As<std::vector<std::string>>(f);
	case FieldKind::ColorList:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& c : As<std::vector<Vec4>>(f))
			a.push_back({c.r, c.g, c.b, c.a});
		return a;
	}
	}
	return nullptr;
}

} // namespace lineup
