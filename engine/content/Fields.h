#pragma once
// Field reflection: a component lists its fields once; loading, cloning and traces all use the list.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/PieceList.h"
#include "engine/core/Tag.h"
#include "engine/anim/Curve.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace lineup {

class Template;

/// A field that names a template by its content name ("templates/person").
struct TemplateRef
{
	const Template* tmpl = nullptr;
	explicit operator bool() const { return tmpl != nullptr; }
	bool operator==(const TemplateRef&) const = default;
};

/// A list of colours as a tuning field holds it: in the block pool, since it is copied into every
/// object made from a template that has one.
using ColorList = std::vector<Color, PoolAllocator<Color>>;

/// A list of points that grows for good in play (a trail): in pieces of the block pool, so it
/// grows without a new array each time it doubles.
using Vec3PieceList = PieceList<Vec3>;

enum class FieldKind
{
	Bool,
	Int,
	Float,
	String,
	Vec2,
	Vec3,
	Color,
	LayerMask,
	Object,       ///< ObjectRef: a path relative to the template root, "" for none
	ObjectList,   ///< std::vector<ObjectRef>
	Template,     ///< TemplateRef: a template name
	TemplateList, ///< std::vector<TemplateRef>
	Curve,        ///< Curve
	IntList,
	FloatList,
	Vec3List,
	StringList,
	ColorList,    ///< ColorList
	Vec3PieceList, ///< Vec3PieceList: written and read as Vec3List is
};

const char* FieldKindName(FieldKind kind);

struct FieldInfo
{
	const char* name;
	FieldKind kind;
	void* ptr;
	bool tuning; ///< set from templates and copied by clones; state fields only show in traces
};

template <class T> struct FieldKindOf;
template <> struct FieldKindOf<bool> { static constexpr FieldKind value = FieldKind::Bool; };
template <> struct FieldKindOf<int> { static constexpr FieldKind value = FieldKind::Int; };
template <> struct FieldKindOf<float> { static constexpr FieldKind value = FieldKind::Float; };
template <> struct FieldKindOf<std::string> { static constexpr FieldKind value = FieldKind::String; };
template <> struct FieldKindOf<Vec2> { static constexpr FieldKind value = FieldKind::Vec2; };
template <> struct FieldKindOf<Vec3> { static constexpr FieldKind value = FieldKind::Vec3; };
template <> struct FieldKindOf<Vec4> { static constexpr FieldKind value = FieldKind::Color; };
template <> struct FieldKindOf<LayerMask> { static constexpr FieldKind value = FieldKind::LayerMask; };
template <> struct FieldKindOf<ObjectRef> { static constexpr FieldKind value = FieldKind::Object; };
template <> struct FieldKindOf<std::vector<ObjectRef>> { static constexpr FieldKind value = FieldKind::ObjectList; };
template <> struct FieldKindOf<TemplateRef> { static constexpr FieldKind value = FieldKind::Template; };
template <> struct FieldKindOf<std::vector<TemplateRef>> { static constexpr FieldKind value = FieldKind::TemplateList; };
template <> struct FieldKindOf<Curve> { static constexpr FieldKind value = FieldKind::Curve; };
template <> struct FieldKindOf<std::vector<int>> { static constexpr FieldKind value = FieldKind::IntList; };
template <> struct FieldKindOf<std::vector<float>> { static constexpr FieldKind value = FieldKind::FloatList; };
template <> struct FieldKindOf<std::vector<Vec3>> { static constexpr FieldKind value = FieldKind::Vec3List; };
template <> struct FieldKindOf<std::vector<std::string>> { static constexpr FieldKind value = FieldKind::StringList; };
template <> struct FieldKindOf<ColorList> { static constexpr FieldKind value = FieldKind::ColorList; };
template <> struct FieldKindOf<Vec3PieceList> { static constexpr FieldKind value = FieldKind::Vec3PieceList; };

/// Collects a component's fields. In Component::Reflect:
///   f("heroSpeed", heroSpeed);        // tuning field, set from templates
///   f.State("speedY", speedY);        // run-time state, shown in traces only
class Fields
{
public:
	template <class T>
	void operator()(const char* name, T& value)
	{
		mList.push_back({name, FieldKindOf<T>::value, &value, true});
	}
	template <class T>
	void State(const char* name, T& value)
	{
		mList.push_back({name, FieldKindOf<T>::value, &value, false});
	}
	const std::vector<FieldInfo>& List() const { return mList; }
	const FieldInfo* Find(std::string_view name) const;

private:
	std::vector<FieldInfo> mList;
};

/// The fields of one component (calls its Reflect).
Fields FieldsOf(Component& component);

/// Copies the tuning fields of `from` into `to` (same type). ObjectRefs that point at a key of
/// `remap` are replaced by its value; others are kept.
class ObjectRemap
{
public:
	/// Records that `source` was copied as `copy`. Call Seal() after the last Add.
	void Add(const GameObject* source, GameObject* copy) { mPairs.emplace_back(source, copy); }
	/// Forgets every pair (keeping the storage).
	void Clear() { mPairs.clear(); }
	/// Sorts the pairs for lookups.
	void Seal();
	/// The copy of `source`, or null when it was not copied. Valid after Seal().
	GameObject* Find(const GameObject* source) const;

private:
	std::vector<std::pair<const GameObject*, GameObject*>> mPairs;
};
void CopyTuningFields(Component& from, Component& to, const ObjectRemap* remap);

/// A field's value as JSON, for traces and dumps (objects by name, templates by name).
nlohmann::json FieldToJson(const FieldInfo& field);

} // namespace lineup
