#include "engine/content/Fields.h"

#include "engine/content/Template.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <typeinfo>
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
	case FieldKind::Vec3List:
	case FieldKind::Vec3PieceList: return "an array of [x, y, z]";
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

void ObjectRemap::Seal()
{
	// A clone adds its objects in pre-order, which mostly comes out in address order already (the
	// pool hands out rising addresses); checking is cheaper than a sort of a few pairs each time.
	const auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
	if (std::is_sorted(mPairs.begin(), mPairs.end(), byFirst))
		return;
	std::sort(mPairs.begin(), mPairs.end(), byFirst);
}

GameObject* ObjectRemap::Find(const GameObject* source) const
{
	auto it = std::lower_bound(mPairs.begin(), mPairs.end(), source, [](const auto& p, const GameObject* s) { return p.first < s; });
	return it != mPairs.end() && it->first == source ? it->second : nullptr;
}

namespace {

ObjectRef Remapped(const ObjectRef& ref, const ObjectRemap* remap)
{
	if (remap == nullptr)
		return ref;
	// An empty or stale reference is kept as it is; no copied object can be its target.
	const GameObject* source = ref.Get();
	if (source == nullptr)
		return ref;
	if (GameObject* target = remap->Find(source))
		return ObjectRef(target);
	return ref;
}

template <class T>
T& As(const FieldInfo& f)
{
	return *static_cast<T*>(f.ptr);
}

/// Where a component type keeps its tuning fields: their kinds and offsets from the component's
/// address, the same for every instance of the type.
struct FieldLayout
{
	struct Entry
	{
		FieldKind kind;
		std::ptrdiff_t offset;
	};
	/// Bytes of plain-data tuning fields that lie end to end, copied as one block each: most of a
	/// clone's field copies are bools and numbers, and one copy per field costs more than the bytes.
	struct Run
	{
		std::ptrdiff_t offset;
		size_t size;
	};
	std::vector<Run> plain;
	/// Object fields, remapped in place of a call per field: a block's script holds several.
	std::vector<std::ptrdiff_t> objects;
	/// Curve fields (a shared key list each), copied inline too: a block's script holds six.
	std::vector<std::ptrdiff_t> curves;
	/// String fields, copied inline too: a block holds two, and a call per field cost more than the
	/// copy of a short name.
	std::vector<std::ptrdiff_t> strings;
	std::vector<Entry> tuning; ///< the other tuning fields, in reflection order
	/// False when the type reflects something outside the instance (the offsets would not hold).
	bool fixed = true;
};

/// Size of a field copied bytewise, or 0 for a kind that needs its own copy (owning storage, or
/// object references to remap).
size_t PlainSize(FieldKind kind)
{
	static_assert(std::is_trivially_copyable_v<Vec2> && std::is_trivially_copyable_v<Vec3> && std::is_trivially_copyable_v<Vec4>);
	static_assert(std::is_trivially_copyable_v<LayerMask> && std::is_trivially_copyable_v<TemplateRef>);
	switch (kind)
	{
	case FieldKind::Bool: return sizeof(bool);
	case FieldKind::Int: return sizeof(int);
	case FieldKind::Float: return sizeof(float);
	case FieldKind::Vec2: return sizeof(Vec2);
	case FieldKind::Vec3: return sizeof(Vec3);
	case FieldKind::Color: return sizeof(Vec4);
	case FieldKind::LayerMask: return sizeof(LayerMask);
	case FieldKind::Template: return sizeof(TemplateRef);
	default: return 0;
	}
}

/// Merges plain fields into runs. Only fields that touch are joined: a gap between two may be
/// padding or a member the type does not list, and an unlisted member must keep its own value.
std::vector<FieldLayout::Run> MergeRuns(std::vector<FieldLayout::Run> fields)
{
	std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
	std::vector<FieldLayout::Run> runs;
	for (const FieldLayout::Run& f : fields)
	{
		// A field listed twice overlaps itself; both are tuning, so the union is copied.
		if (!runs.empty() && f.offset <= runs.back().offset + static_cast<std::ptrdiff_t>(runs.back().size))
		{
			FieldLayout::Run& r = runs.back();
			r.size = std::max(r.size, static_cast<size_t>(f.offset - r.offset) + f.size);
		}
		else
			runs.push_back(f);
	}
	return runs;
}

std::ptrdiff_t OffsetOf(const FieldInfo& f, const Component& c)
{
	return static_cast<const char*>(f.ptr) - reinterpret_cast<const char*>(&c);
}

/// Learnt once per type from the first copy (two instances, so a field outside the instance shows as
/// two different offsets). Clones copy fields often, and Reflect would build two lists per copy.
FieldLayout& LearnLayout(Component& from, Component& to, FieldLayout& layout)
{
	const Fields a = FieldsOf(from);
	const Fields b = FieldsOf(to);
	layout.fixed = a.List().size() == b.List().size();
	std::vector<FieldLayout::Run> plain;
	for (size_t i = 0; layout.fixed && i < a.List().size(); ++i)
	{
		const FieldInfo& s = a.List()[i];
		const std::ptrdiff_t offset = OffsetOf(s, from);
		if (offset != OffsetOf(b.List()[i], to) || s.kind != b.List()[i].kind)
			layout.fixed = false;
		else if (!s.tuning)
			continue;
		else if (const size_t size = PlainSize(s.kind); size != 0)
			plain.push_back({offset, size});
		else if (s.kind == FieldKind::Object)
			layout.objects.push_back(offset);
		else if (s.kind == FieldKind::Curve)
			layout.curves.push_back(offset);
		else if (s.kind == FieldKind::String)
			layout.strings.push_back(offset);
		else
			layout.tuning.push_back({s.kind, offset});
	}
	if (layout.fixed)
		layout.plain = MergeRuns(std::move(plain));
	else
	{
		layout.objects.clear();
		layout.curves.clear();
		layout.strings.clear();
		layout.tuning.clear();
	}
	return layout;
}

const FieldLayout& LayoutOf(Component& from, Component& to)
{
	// Components with a type (all that clones make) find theirs by the type's dense serial, without
	// hashing: a clone of a block asks four times.
	if (const ComponentType* type = from.Type())
	{
		static std::vector<std::unique_ptr<FieldLayout>> bySerial;
		if (type->serial >= bySerial.size())
			bySerial.resize(type->serial + 1);
		std::unique_ptr<FieldLayout>& known = bySerial[type->serial];
		if (known == nullptr)
			LearnLayout(from, to, *(known = std::make_unique<FieldLayout>()));
		return *known;
	}
	// Keyed by the type_info object itself: cheap to hash, and a type met under two type_info objects
	// (across shared libraries) just learns its layout twice.
	static std::unordered_map<const std::type_info*, FieldLayout> layouts;
	auto [it, made] = layouts.try_emplace(&typeid(from));
	return made ? LearnLayout(from, to, it->second) : it->second;
}

template <class T>
T& At(void* p)
{
	return *static_cast<T*>(p);
}

void CopyField(FieldKind kind, void* d, const void* sp, const ObjectRemap* remap)
{
	void* s = const_cast<void*>(sp);
	switch (kind)
	{
	case FieldKind::Bool: At<bool>(d) = At<bool>(s); break;
	case FieldKind::Int: At<int>(d) = At<int>(s); break;
	case FieldKind::Float: At<float>(d) = At<float>(s); break;
	case FieldKind::String: At<std::string>(d) = At<std::string>(s); break;
	case FieldKind::Vec2: At<Vec2>(d) = At<Vec2>(s); break;
	case FieldKind::Vec3: At<Vec3>(d) = At<Vec3>(s); break;
	case FieldKind::Color: At<Vec4>(d) = At<Vec4>(s); break;
	case FieldKind::LayerMask: At<LayerMask>(d) = At<LayerMask>(s); break;
	case FieldKind::Object: At<ObjectRef>(d) = Remapped(At<ObjectRef>(s), remap); break;
	case FieldKind::ObjectList:
	{
		auto& out = At<std::vector<ObjectRef>>(d);
		const auto& in = At<std::vector<ObjectRef>>(s);
		out.clear();
		out.reserve(in.size());
		for (const auto& r : in)
			out.push_back(Remapped(r, remap));
		break;
	}
	case FieldKind::Template: At<TemplateRef>(d) = At<TemplateRef>(s); break;
	case FieldKind::TemplateList: At<std::vector<TemplateRef>>(d) = At<std::vector<TemplateRef>>(s); break;
	case FieldKind::Curve: At<Curve>(d) = At<Curve>(s); break;
	case FieldKind::IntList: At<std::vector<int>>(d) = At<std::vector<int>>(s); break;
	case FieldKind::FloatList: At<std::vector<float>>(d) = At<std::vector<float>>(s); break;
	case FieldKind::Vec3List: At<std::vector<Vec3>>(d) = At<std::vector<Vec3>>(s); break;
	case FieldKind::StringList: At<std::vector<std::string>>(d) = At<std::vector<std::string>>(s); break;
	case FieldKind::ColorList: At<ColorList>(d) = At<ColorList>(s); break;
	case FieldKind::Vec3PieceList: At<Vec3PieceList>(d) = At<Vec3PieceList>(s); break;
	}
}

/// The first and the last N bytes of a run of N to 2N bytes.
template <size_t N>
void CopyEnds(char* d, const char* s, size_t size)
{
	std::memcpy(d, s, N);
	std::memcpy(d + size - N, s + size - N, N);
}

/// Most runs are one field: fixed sizes become plain moves instead of a call to memcpy.
void CopyRun(char* d, const char* s, size_t size)
{
	switch (size)
	{
	case 1: std::memcpy(d, s, 1); break;
	case 4: std::memcpy(d, s, 4); break;
	case 8: std::memcpy(d, s, 8); break;
	case 12: std::memcpy(d, s, 12); break;
	case 16: std::memcpy(d, s, 16); break;
	default:
		// Other sizes up to 32 as two fixed moves that overlap in the middle: still no call.
		if (size < 4)
			CopyEnds<2>(d, s, size);
		else if (size < 8)
			CopyEnds<4>(d, s, size);
		else if (size < 16)
			CopyEnds<8>(d, s, size);
		else if (size <= 32)
			CopyEnds<16>(d, s, size);
		else
			std::memcpy(d, s, size);
		break;
	}
}

} // namespace

void CopyTuningFields(Component& from, Component& to, const ObjectRemap* remap)
{
	assert(typeid(from) == typeid(to));
	const FieldLayout& layout = LayoutOf(from, to);
	if (layout.fixed)
	{
		char* d = reinterpret_cast<char*>(&to);
		const char* s = reinterpret_cast<const char*>(&from);
		for (const FieldLayout::Run& r : layout.plain)
			CopyRun(d + r.offset, s + r.offset, r.size);
		for (const std::ptrdiff_t o : layout.objects)
		{
			// As Remapped does: empty or stale references, and ones outside the copy, are kept.
			const ObjectRef& in = *reinterpret_cast<const ObjectRef*>(s + o);
			const GameObject* source = remap == nullptr ? nullptr : in.Get();
			GameObject* target = source == nullptr ? nullptr : remap->Find(source);
			At<ObjectRef>(d + o) = target == nullptr ? in : ObjectRef(target);
		}
		for (const std::ptrdiff_t o : layout.curves)
			At<Curve>(d + o) = *reinterpret_cast<const Curve*>(s + o);
		for (const std::ptrdiff_t o : layout.strings)
			At<std::string>(d + o) = *reinterpret_cast<const std::string*>(s + o);
		for (const FieldLayout::Entry& e : layout.tuning)
			CopyField(e.kind, d + e.offset, s + e.offset, remap);
		return;
	}
	const Fields a = FieldsOf(from);
	const Fields b = FieldsOf(to);
	assert(a.List().size() == b.List().size());
	for (size_t i = 0; i < a.List().size(); ++i)
		if (a.List()[i].tuning)
			CopyField(a.List()[i].kind, b.List()[i].ptr, a.List()[i].ptr, remap);
}

namespace {

nlohmann::json Vec(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
/// A list of points of either kind as an array of [x, y, z].
template <class List>
nlohmann::json Vec3s(const List& list)
{
	nlohmann::json a = nlohmann::json::array();
	for (const auto& v : list)
		a.push_back(Vec(v));
	return a;
}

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
	case FieldKind::Vec3List: return Vec3s(As<std::vector<Vec3>>(f));
	case FieldKind::Vec3PieceList: return Vec3s(As<Vec3PieceList>(f));
	case FieldKind::StringList: return As<std::vector<std::string>>(f);
	case FieldKind::ColorList:
	{
		nlohmann::json a = nlohmann::json::array();
		for (const auto& c : As<ColorList>(f))
			a.push_back({c.r, c.g, c.b, c.a});
		return a;
	}
	}
	return nullptr;
}

} // namespace lineup
