/*
 * Loads object templates from JSON files in the content folder and keeps each as a prototype tree
 * in a scene owned by the library. Load checks the name and the caches, reads the file and hands
 * its text to LoadFromText, which runs a Reader and stores the result. The Reader first builds all
 * objects and components, then fills in fields, then lets components check themselves. A template
 * named by a node or a field is loaded on the spot through the same Load, so loading is recursive;
 * mLoading holds the chain in progress and stops cycles, and mFailed remembers templates with
 * errors.
 */
#include "engine/content/Template.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace lineup {

namespace {

using nlohmann::json;

/// Deepest nesting of "children" in one file (the shipped content nests 4 deep). Building, freeing
/// and activating a tree recurse once per level, so a deeper file is refused rather than played.
constexpr int kMaxObjectDepth = 32;

/// Template and asset names are relative paths made of plain names: no "..", no absolute paths, so
/// a name in a content file can never reach outside the content folder.
bool IsSafeName(std::string_view name)
{
	if (name.empty() || name.front() == '/' || name.back() == '/')
		return false;
	size_t start = 0;
	while (start <= name.size())
	{
		// Takes one part between slashes at a time. "a//b" yields an empty middle part and is
		// refused.
		const size_t slash = name.find('/', start);
		const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
		if (part.empty() || part == "." || part == "..")
			return false;
		// Backslash and colon are not in the allowed set, so Windows separators and drive letters
		// are refused too. The cast matters because std::isalnum is undefined for a negative char.
		for (char c : part)
			if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
				return false;
		if (slash == std::string_view::npos)
			break;
		start = slash + 1;
	}
	return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary);
	if (!in)
		return std::nullopt;
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

/// A number a float field can hold: finite and within float range (1e39 would become infinity).
bool IsFloat(const json& j)
{
	return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

/// An integer that fits in 32 bits (a huge unsigned value must not wrap to a small one).
bool IsInt32(const json& j)
{
	if (j.is_number_unsigned())
		return j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
	return j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
}

bool IsNumberArray(const json& j, size_t n)
{
	if (!j.is_array() || j.size() != n)
		return false;
	for (const auto& v : j)
		if (!IsFloat(v))
			return false;
	return true;
}

bool ReadVec3(const json& j, Vec3& out)
{
	if (!IsNumberArray(j, 3))
		return false;
	out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
	return true;
}

/// A JSON array of [x, y, z] into `out`, a list of points of either kind; false (and `out` as it
/// was) on anything else.
template <class List>
bool ReadVec3List(const json& j, List& out)
{
	if (!j.is_array())
		return false;
	List list;
	for (const auto& v : j)
	{
		Vec3 p;
		if (!ReadVec3(v, p))
			return false;
		list.push_back(p);
	}
	out = std::move(list);
	return true;
}

int HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Accepts "#rrggbb", "#rrggbbaa", or an array of three or four numbers. Hex pairs are scaled to
// 0..1, while array numbers are taken as written, with no scaling or clamping.
bool ReadColor(const json& j, Vec4& out)
{
	if (j.is_string())
	{
		const std::string s = j.get<std::string>();
		if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
			return false;
		// Starting from ones gives the six-digit form an alpha of 1.
		float c[4] = {1, 1, 1, 1};
		// Seven characters give three rounds and nine give four. "#ff8000" becomes 255/255 = 1,
		// 128/255 = about 0.502, and 0.
		for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
		{
			const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
			if (hi < 0 || lo < 0)
				return false;
			c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
		}
		out = Vec4(c[0], c[1], c[2], c[3]);
		return true;
	}
	if (IsNumberArray(j, 3))
	{
		out = Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f);
		return true;
	}
	if (IsNumberArray(j, 4))
	{
		out = Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
		return true;
	}
	return false;
}

} // namespace

/// Reads one template file into a prototype tree.
class TemplateLibrary::Reader
{
public:
	Reader(TemplateLibrary& library, LoadErrors& errors) : mLib(library), mErrors(errors) {}

	GameObject* Read(const json& doc)
	{
		if (!doc.is_object())
		{
			mErrors.Add("", "a template must be a JSON object with a \"root\" object");
			return nullptr;
		}
		for (auto it = doc.begin(); it != doc.end(); ++it)
			if (it.key() != "root" && it.key() != "title" && it.key() != "description")
				mErrors.Add(it.key(), "unknown key (expected root, title, description)");
		if (!doc.contains("root"))
		{
			mErrors.Add("root", "missing");
			return nullptr;
		}
		const size_t before = mErrors.Count();
		// The whole tree must exist before any field is read, since a field may hold the path of
		// an object that comes later in the file.
		mRoot = BuildNode(doc["root"], nullptr, "", 1);
		if (mRoot != nullptr)
			ApplyFields();
		// The tree was built inside the library's prototype scene, so after a failure it has to be
		// removed from there as well.
		if (mErrors.Count() != before)
		{
			if (mRoot != nullptr)
				mLib.mPrototypes->DestroyImmediate(*mRoot);
			return nullptr;
		}
		return mRoot;
	}

private:
	// A component waiting for its fields. `desc` points into the parsed document, which must
	// therefore stay alive and unchanged until ApplyFields has run; LoadFromText holds it for that
	// long.
	struct Pending
	{
		Component* component;
		const json* desc;
		std::string path;
	};

	/// `depth` is 1 for the root.
	GameObject* BuildNode(const json& node, GameObject* parent, const std::string& parentPath, int depth)
	{
		if (!node.is_object())
		{
			mErrors.objectPath = parentPath;
			mErrors.Add("", "an object must be a JSON object");
			return nullptr;
		}
		std::string name = "Object";
		if (node.contains("name"))
		{
			if (!node["name"].is_string() || node["name"].get<std::string>().empty() || node["name"].get<std::string>().find('/') != std::string::npos)
			{
				mErrors.objectPath = parentPath;
				mErrors.Add("name", "expected a non-empty string without '/'");
			}
			else
				name = node["name"].get<std::string>();
		}
		else if (node.contains("template") && node["template"].is_string())
		{
			const std::string t = node["template"].get<std::string>();
			// "templates/person" gives "person". Without a slash, npos + 1 wraps to 0 and the
			// whole name is kept.
			name = t.substr(t.find_last_of('/') + 1);
		}
		// This path is for messages and begins with the root's own name, as in "Level/Player".
		// Object references in fields leave the root out.
		const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
		mErrors.objectPath = path;
		mErrors.component.clear();

		static const std::set<std::string> kKeys{"name", "tag", "layer", "active", "position", "rotation", "scale", "template", "components", "children"};
		for (auto it = node.begin(); it != node.end(); ++it)
			if (!kKeys.count(it.key()))
				mErrors.Add(it.key(), "unknown key");

		GameObject* o = nullptr;
		if (node.contains("template"))
		{
			const json& t = node["template"];
			if (!t.is_string())
			{
				mErrors.Add("template", "expected a template name");
				return nullptr;
			}
			const std::string tname = t.get<std::string>();
			// On failure Load overwrites the file and object path of the list it is given. A
			// separate list keeps this reader's context intact and lets each inner error be
			// wrapped with the template name that led to it.
			LoadErrors nested;
			nested.library = &mLib;
			const Template* sub = mLib.Load(tname, nested);
			mErrors.objectPath = path;
			if (sub == nullptr)
			{
				for (const auto& e : nested.List())
					mErrors.Add("template", "\"" + tname + "\": " + e.ToString());
				if (nested.Empty())
					mErrors.Add("template", "cannot load \"" + tname + "\"");
				return nullptr;
			}
			// The node gets its own copy, so the edits below do not reach the shared prototype.
			// The clone is made at a neutral pose, and the prototype root's local position and
			// rotation are then put back, to hold unless the node gives its own.
			o = &mLib.mPrototypes->Clone(sub->Root(), Vec3(0.0f), kIdentityQuat, parent);
			o->SetName(name);
			if (parent != nullptr)
			{
				o->transform().SetLocalPosition(sub->Root().transform().LocalPosition());
				o->transform().SetLocalRotation(sub->Root().transform().LocalRotation());
			}
			else
			{
				o->transform().SetLocalPosition(sub->Root().transform().LocalPosition());
				o->transform().SetLocalRotation(sub->Root().transform().LocalRotation());
			}
		}
		else
			o = &mLib.mPrototypes->CreateObject(name, parent);

		// Runs after the clone so that keys written on the node win over what the template
		// brought.
		ReadHeader(node, *o);

		// Listed before this node's own components are attached. An entry can therefore edit a
		// component that came with the template, but never one added by an earlier entry of the
		// same array.
		std::vector<Component*> overridable;
		for (auto& c : o->Components())
			overridable.push_back(c.get());
		if (node.contains("components"))
		{
			const json& list = node["components"];
			if (!list.is_array())
				mErrors.Add("components", "expected an array of components");
			else
				for (size_t i = 0; i < list.size(); ++i)
					ReadComponent(list[i], *o, path, overridable, i);
		}
		if (node.contains("children"))
		{
			const json& children = node["children"];
			if (!children.is_array())
			{
				mErrors.objectPath = path;
				mErrors.Add("children", "expected an array of objects");
			}
			else if (!children.empty() && depth >= kMaxObjectDepth)
			{
				// The root is level 1, so an object may sit at level 32 but may not have children.
				// An empty "children" array is still accepted there.
				mErrors.objectPath = path;
				mErrors.Add("children", "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
			}
			else
				for (const auto& child : children)
					BuildNode(child, o, path, depth + 1);
		}
		return o;
	}

	// Applies the keys that belong to the object itself. An absent key leaves the value the object
	// already has, which for a cloned node is the template's, and a bad value is reported without
	// stopping the rest.
	void ReadHeader(const json& node, GameObject& o)
	{
		const ProjectSettings& project = mLib.mProject;
		if (node.contains("tag"))
		{
			// Tags are checked only when the project lists some. "Untagged" is stored as the empty
			// tag, so both spellings compare equal later.
			const json& t = node["tag"];
			if (!t.is_string())
				mErrors.Add("tag", "expected a string");
			else if (!project.tags.empty() && !project.HasTag(t.get<std::string>()))
				mErrors.Add("tag", "unknown tag \"" + t.get<std::string>() + "\" (add it to project.json's tags)");
			else
				o.SetTag(Tag(t.get<std::string>() == "Untagged" ? "" : t.get<std::string>()));
		}
		if (node.contains("layer"))
		{
			const json& l = node["layer"];
			// -1 stands for everything that gives no layer: an unknown name, a fraction or another
			// JSON type. It fails the same range check as 32 does. A layer given by number need
			// not have a name.
			int layer = -1;
			if (l.is_string())
				layer = project.LayerByName(l.get<std::string>());
			else if (IsInt32(l))
				layer = l.get<int>();
			if (layer < 0 || layer > 31)
				mErrors.Add("layer", "unknown layer " + l.dump());
			else
				o.SetLayer(layer);
		}
		if (node.contains("active"))
		{
			if (!node["active"].is_boolean())
				mErrors.Add("active", "expected a boolean");
			else
				o.SetActive(node["active"].get<bool>());
		}
		Vec3 v;
		if (node.contains("position"))
		{
			if (!ReadVec3(node["position"], v))
				mErrors.Add("position", "expected [x, y, z]");
			else
				o.transform().SetLocalPosition(v);
		}
		if (node.contains("rotation"))
		{
			if (!ReadVec3(node["rotation"], v))
				mErrors.Add("rotation", "expected Euler angles [x, y, z] in degrees");
			else
				o.transform().SetLocalEulerAngles(v);
		}
		if (node.contains("scale"))
		{
			const json& s = node["scale"];
			// A single number scales all three axes alike: 2 becomes (2, 2, 2).
			if (IsFloat(s))
				o.transform().SetLocalScale(Vec3(s.get<float>()));
			else if (ReadVec3(s, v))
				o.transform().SetLocalScale(v);
			else
				mErrors.Add("scale", "expected a number or [x, y, z]");
		}
	}

	void ReadComponent(const json& desc, GameObject& o, const std::string& path, std::vector<Component*>& overridable, size_t index)
	{
		mErrors.objectPath = path;
		mErrors.component.clear();
		const std::string where = "components[" + std::to_string(index) + "]";
		if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
		{
			mErrors.Add(where, "expected an object with a \"type\" string");
			return;
		}
		const std::string type = desc["type"].get<std::string>();
		// On a node made from a template, a component of a type the template already has edits it.
		for (auto it = overridable.begin(); it != overridable.end(); ++it)
			if ((*it)->TypeName() == type)
			{
				// Each template component can be claimed once. If the template has two of a type,
				// the first entry edits the first, the second entry edits the second, and a third
				// attaches a new component.
				mPending.push_back({*it, &desc, path});
				overridable.erase(it);
				return;
			}
		std::unique_ptr<Component> c = mLib.mRegistry.Create(type);
		if (c == nullptr)
		{
			mErrors.Add(where, "unknown component \"" + type + "\"");
			return;
		}
		// The object owns the component from here on, so the pending entry takes its pointer from
		// the reference Attach returns, not from the moved-from `c`.
		Component& ref = o.Attach(std::move(c));
		mPending.push_back({&ref, &desc, path});
	}

	// Works in two passes over mPending: all fields of all components first, then OnLoaded. A
	// component's check can thus rely on the fields of other components in the tree having been
	// read.
	void ApplyFields()
	{
		// A component whose fields did not all read is not checked further: its range checks would
		// only report the same fault again (a list left empty by a bad entry, say).
		std::vector<bool> fieldsRead(mPending.size(), true);
		for (size_t i = 0; i < mPending.size(); ++i)
		{
			const Pending& p = mPending[i];
			const size_t before = mErrors.Count();
			mErrors.objectPath = p.path;
			mErrors.component = p.component->TypeName();
			// The list holds pointers into the component, so ReadField writes straight into its
			// members.
			Fields fields = FieldsOf(*p.component);
			for (auto it = p.desc->begin(); it != p.desc->end(); ++it)
			{
				if (it.key() == "type")
					continue;
				// "type" and "enabled" are taken before the field lookup, so a reflected field
				// with either name could not be set from a template.
				if (it.key() == "enabled")
				{
					if (!it.value().is_boolean())
						mErrors.AddField("enabled", "expected a boolean");
					else
						p.component->SetEnabled(it.value().get<bool>());
					continue;
				}
				const FieldInfo* f = fields.Find(it.key());
				if (f == nullptr)
				{
					mErrors.AddField(it.key(), "unknown field");
					continue;
				}
				if (!f->tuning)
				{
					mErrors.AddField(it.key(), "is run-time state, not a tuning field");
					continue;
				}
				ReadField(*f, it.value());
			}
			fieldsRead[i] = mErrors.Count() == before;
		}
		for (size_t i = 0; i < mPending.size(); ++i)
		{
			if (!fieldsRead[i])
				continue;
			const Pending& p = mPending[i];
			mErrors.objectPath = p.path;
			mErrors.component = p.component->TypeName();
			p.component->OnLoaded(mErrors);
		}
		mErrors.component.clear();
	}

	// Null and "" both mean no object, which lets a node clear a reference its template had set.
	// On failure `out` keeps its old value.
	bool ResolveObject(const json& j, ObjectRef& out, const std::string& field)
	{
		if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
		{
			out = ObjectRef();
			return true;
		}
		if (!j.is_string())
		{
			mErrors.AddField(field, "expected an object path (a string)");
			return false;
		}
		// Searches from the root of the tree being built, whichever object holds the field. With a
		// root named "Level", the reference is "Player/Arrow" while messages say
		// "Level/Player/Arrow".
		GameObject* target = mRoot->FindByPath(j.get<std::string>());
		if (target == nullptr)
		{
			mErrors.AddField(field, "no object at path \"" + j.get<std::string>() + "\" (paths are relative to the template root)");
			return false;
		}
		out = ObjectRef(target);
		return true;
	}

	// Loads the named template at once, so a template that names itself in a field is caught as a
	// cycle just like one that nests itself. Null and "" clear the reference.
	bool ResolveTemplate(const json& j, TemplateRef& out, const std::string& field)
	{
		if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
		{
			out = TemplateRef();
			return true;
		}
		if (!j.is_string())
		{
			mErrors.AddField(field, "expected a template name (a string)");
			return false;
		}
		LoadErrors nested;
		nested.library = &mLib;
		const Template* t = mLib.Load(j.get<std::string>(), nested);
		if (t == nullptr)
		{
			// Only the first inner error is quoted here, whereas a node's "template" key passes on
			// all of them.
			mErrors.AddField(field, "cannot load template \"" + j.get<std::string>() + "\"" + (nested.Empty() ? "" : ": " + nested.List().front().ToString()));
			return false;
		}
		out = TemplateRef{t};
		return true;
	}

	// Writes one JSON value into the member behind `f.ptr`. The casts hold because Fields derives
	// `kind` from the member's own type through FieldKindOf; a new kind needs its specialisation
	// there and a case here with the same type.
	void ReadField(const FieldInfo& f, const json& j)
	{
		auto bad = [&] { mErrors.AddField(f.name, std::string("expected ") + FieldKindName(f.kind)); };
		auto& project = mLib.mProject;
		switch (f.kind)
		{
		case FieldKind::Bool:
			if (!j.is_boolean())
				return bad();
			*static_cast<bool*>(f.ptr) = j.get<bool>();
			return;
		case FieldKind::Int:
			if (!IsInt32(j))
			{
				// Tells a value out of range from one of the wrong type: 3000000000 gets the range
				// message, while 1.5 or "3" gets "expected".
				if (j.is_number_integer())
					return mErrors.AddField(f.name, "integer " + j.dump() + " is out of range (32 bits: -2147483648 to 2147483647)");
				return bad();
			}
			*static_cast<int*>(f.ptr) = j.get<int>();
			return;
		case FieldKind::Float:
			if (!IsFloat(j))
			{
				if (j.is_number())
					return mErrors.AddField(f.name, "number " + j.dump() + " is too large for a float");
				return bad();
			}
			*static_cast<float*>(f.ptr) = j.get<float>();
			return;
		case FieldKind::String:
			if (!j.is_string())
				return bad();
			*static_cast<std::string*>(f.ptr) = j.get<std::string>();
			return;
		case FieldKind::Vec2:
			if (!IsNumberArray(j, 2))
				return bad();
			*static_cast<Vec2*>(f.ptr) = Vec2(j[0].get<float>(), j[1].get<float>());
			return;
		case FieldKind::Vec3:
			if (!ReadVec3(j, *static_cast<Vec3*>(f.ptr)))
				return bad();
			return;
		case FieldKind::Color:
			if (!ReadColor(j, *static_cast<Vec4*>(f.ptr)))
				return bad();
			return;
		case FieldKind::LayerMask:
		{
			LayerMask m;
			if (j.is_string() && (j == "Everything" || j == "Nothing"))
				m.bits = j == "Everything" ? 0xffffffffu : 0u;
			else if (j.is_array())
			{
				for (const auto& l : j)
				{
					// Names and indices may be mixed in one array, and -1 marks an entry that is
					// neither. The range check must come before the shift below, which is
					// undefined for a negative count or one of 32 and more.
					const int layer = l.is_string() ? project.LayerByName(l.get<std::string>()) : (IsInt32(l) ? l.get<int>() : -1);
					if (layer < 0 || layer > 31)
					{
						mErrors.AddField(f.name, "unknown layer " + l.dump());
						return;
					}
					// Layers 0 and 3 set bits 0 and 3, the values 1 and 8.
					m.bits |= 1u << layer;
				}
			}
			else
				return bad();
			*static_cast<LayerMask*>(f.ptr) = m;
			return;
		}
		case FieldKind::Object:
			ResolveObject(j, *static_cast<ObjectRef*>(f.ptr), f.name);
			return;
		case FieldKind::ObjectList:
		{
			if (!j.is_array())
				return bad();
			// List kinds are collected in a local and moved into the member only when every entry
			// is good, so a bad entry leaves the old list whole. A good list replaces the old one
			// and is not appended to it.
			std::vector<ObjectRef> out;
			for (size_t i = 0; i < j.size(); ++i)
			{
				ObjectRef r;
				// The index goes into the field name, so a fault in the third entry of "targets"
				// is reported as "targets[2]".
				if (!ResolveObject(j[i], r, std::string(f.name) + "[" + std::to_string(i) + "]"))
					return;
				out.push_back(r);
			}
			*static_cast<std::vector<ObjectRef>*>(f.ptr) = std::move(out);
			return;
		}
		case FieldKind::Template:
			ResolveTemplate(j, *static_cast<TemplateRef*>(f.ptr), f.name);
			return;
		case FieldKind::TemplateList:
		{
			if (!j.is_array())
				return bad();
			std::vector<TemplateRef> out;
			for (size_t i = 0; i < j.size(); ++i)
			{
				TemplateRef t;
				if (!ResolveTemplate(j[i], t, std::string(f.name) + "[" + std::to_string(i) + "]"))
					return;
				out.push_back(t);
			}
			*static_cast<std::vector<TemplateRef>*>(f.ptr) = std::move(out);
			return;
		}
		case FieldKind::Curve:
		{
			if (!j.is_array())
				return bad();
			std::vector<CurveKey> keys;
			for (const auto& k : j)
			{
				// A key of two numbers gets zeros for its last two values; a key of four sets them
				// all. Any other length refuses the whole curve.
				if (IsNumberArray(k, 2))
					keys.push_back({k[0].get<float>(), k[1].get<float>(), 0.0f, 0.0f});
				else if (IsNumberArray(k, 4))
					keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
				else
					return bad();
			}
			*static_cast<Curve*>(f.ptr) = Curve(std::move(keys));
			return;
		}
		case FieldKind::IntList:
		{
			if (!j.is_array())
				return bad();
			std::vector<int> out;
			for (const auto& v : j)
			{
				if (!IsInt32(v))
					return bad();
				out.push_back(v.get<int>());
			}
			*static_cast<std::vector<int>*>(f.ptr) = std::move(out);
			return;
		}
		case FieldKind::FloatList:
		{
			if (!j.is_array())
				return bad();
			std::vector<float> out;
			for (const auto& v : j)
			{
				if (!IsFloat(v))
					return bad();
				out.push_back(v.get<float>());
			}
			*static_cast<std::vector<float>*>(f.ptr) = std::move(out);
			return;
		}
		case FieldKind::Vec3List:
			if (!ReadVec3List(j, *static_cast<std::vector<Vec3>*>(f.ptr)))
				return bad();
			return;
		// Same JSON form as Vec3List but a different container type, so it needs its own cast.
		case FieldKind::Vec3PieceList:
			if (!ReadVec3List(j, *static_cast<Vec3PieceList*>(f.ptr)))
				return bad();
			return;
		case FieldKind::StringList:
		{
			if (!j.is_array())
				return bad();
			std::vector<std::string> out;
			for (const auto& v : j)
			{
				if (!v.is_string())
					return bad();
				out.push_back(v.get<std::string>());
			}
			*static_cast<std::vector<std::string>*>(f.ptr) = std::move(out);
			return;
		}
		case FieldKind::ColorList:
		{
			if (!j.is_array())
				return bad();
			ColorList out;
			for (const auto& v : j)
			{
				// Each entry may use any form ReadColor accepts, so hex strings and number arrays
				// can stand in one list.
				Vec4 c;
				if (!ReadColor(v, c))
					return bad();
				out.push_back(c);
			}
			*static_cast<ColorList*>(f.ptr) = std::move(out);
			return;
		}
		}
	}

	TemplateLibrary& mLib;
	LoadErrors& mErrors;
	// Set only when BuildNode has returned for the root, so ResolveObject must not run before
	// then.
	GameObject* mRoot = nullptr;
	// Filled in document order, with an object's components ahead of those of its children;
	// ApplyFields keeps that order.
	std::vector<Pending> mPending;
};

TemplateLibrary::TemplateLibrary(const ComponentRegistry& registry, ProjectSettings project, std::filesystem::path contentDir)
	: mRegistry(registry), mProject(std::move(project)), mContentDir(std::move(contentDir)), mPrototypes(std::make_unique<Scene>(nullptr))
{
}

TemplateLibrary::~TemplateLibrary() = default;

const Template* TemplateLibrary::Load(std::string_view name, LoadErrors& errors)
{
	std::string key(name);
	// "templates/person.json" and "templates/person" share one cache entry. A bare ".json" is not
	// cut, as that would leave an empty name.
	if (key.size() > 5 && key.ends_with(".json"))
		key.resize(key.size() - 5);
	// A template is built once and shared, so later calls get the same pointer and add no errors.
	if (auto it = mTemplates.find(key); it != mTemplates.end())
		return it->second.get();
	LoadErrors local;
	local.library = this;
	local.file = key + ".json";
	// Must come before the name is joined to the content folder below, so that no refused name is
	// ever opened.
	if (!IsSafeName(key))
	{
		errors.file = local.file;
		errors.objectPath.clear();
		errors.Add("", "bad template name \"" + key + "\" (use a path relative to the content folder, without ..)");
		return nullptr;
	}
	if (std::find(mLoading.begin(), mLoading.end(), key) != mLoading.end())
		return LoadFromText(key, "", errors); // reports the cycle
	// The details were given when the template first failed, so later users get one short error
	// and the file is not read again. A missing file is not recorded here and is looked for on
	// each call.
	if (mFailed.count(key))
	{
		errors.file = local.file;
		errors.objectPath.clear();
		errors.Add("", "template \"" + key + "\" has errors");
		return nullptr;
	}
	const std::filesystem::path file = mContentDir / (key + ".json");
	std::optional<std::string> text = ReadFile(file);
	if (!text)
	{
		errors.file = local.file;
		errors.objectPath.clear();
		errors.Add("", "template \"" + key + "\" not found (no file " + file.string() + ")");
		return nullptr;
	}
	return LoadFromText(key, *text, errors);
}

const Template* TemplateLibrary::LoadFromText(std::string_view name, std::string_view text, LoadErrors& errors)
{
	const std::string key(name);
	// mLoading lists the templates now being read, outermost first. If A holds B and B holds A,
	// the second A is found here; without this test the recursion would not end.
	if (std::find(mLoading.begin(), mLoading.end(), key) != mLoading.end())
	{
		errors.file = key + ".json";
		errors.objectPath.clear();
		errors.Add("", "template \"" + key + "\" refers to itself through its own objects or fields");
		return nullptr;
	}
	LoadErrors local;
	local.library = this;
	local.file = key + ".json";
	json doc = json::parse(text, nullptr, false);
	GameObject* root = nullptr;
	if (doc.is_discarded())
	{
		// Re-parse with exceptions for the position of the fault.
		std::string detail = "malformed JSON";
		try
		{
			const json probe = json::parse(text);
			(void)probe;
		}
		catch (const json::exception& e) // a parse_error, or out_of_range for a number too large
		{
			detail = std::string("malformed JSON: ") + e.what();
		}
		local.Add("", detail);
	}
	else
	{
		// The key stays listed for as long as the Reader runs, because nested loads happen inside
		// Read. It must come off before returning, or the next load of this name would look like a
		// cycle.
		mLoading.push_back(key);
		Reader reader(*this, local);
		root = reader.Read(doc);
		mLoading.pop_back();
	}
	if (root == nullptr || !local.Empty())
	{
		for (const auto& e : local.List())
		{
			// Add stamps an error with the list's current file and path, so both are set from the
			// original error before each copy.
			errors.file = e.file;
			errors.objectPath = e.objectPath;
			errors.Add(e.field, e.message);
		}
		// Lets Load answer briefly next time and lets LoadAll pass over this name.
		mFailed[key] = true;
		return nullptr;
	}
	auto t = std::make_unique<Template>();
	t->mName = key;
	t->mFile = mContentDir / (key + ".json");
	t->mRoot = root;
	if (doc.contains("title") && doc["title"].is_string())
		t->mTitle = doc["title"].get<std::string>();
	if (doc.contains("description") && doc["description"].is_string())
		t->mDescription = doc["description"].get<std::string>();
	// The map holds the template by pointer, so this address stays valid as more templates are
	// added. TemplateRef fields depend on that.
	const Template* out = t.get();
	mTemplates[key] = std::move(t);
	return out;
}

std::vector<std::string> TemplateLibrary::TemplateNames() const
{
	std::vector<std::string> names;
	std::error_code ec;
	if (!std::filesystem::is_directory(mContentDir, ec))
		return names;
	// The error-code form of increment ends the walk on a folder that cannot be read, where the
	// plain form would throw.
	for (auto it = std::filesystem::recursive_directory_iterator(mContentDir, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
	{
		// The generic form uses '/' on every platform, which is the separator IsSafeName and the
		// cache keys expect.
		const auto rel = std::filesystem::relative(it->path(), mContentDir, ec).generic_string();
		// Only the top-level "assets" folder is skipped, since its files are read through Asset
		// and are not templates. A deeper folder of that name is still walked.
		if (it->is_directory() && rel == "assets")
		{
			it.disable_recursion_pending();
			continue;
		}
		if (!it->is_regular_file() || it->path().extension() != ".json" || rel == "project.json")
			continue;
		// Drops the five characters of ".json": "templates/person.json" becomes
		// "templates/person".
		names.push_back(rel.substr(0, rel.size() - 5));
	}
	// Directory order is unspecified, so sorting keeps the order of loading and of errors the same
	// from run to run.
	std::sort(names.begin(), names.end());
	return names;
}

bool TemplateLibrary::LoadAll(LoadErrors& errors)
{
	const size_t before = errors.Count();
	if (!std::filesystem::is_directory(mContentDir))
	{
		errors.file = mContentDir.string();
		errors.Add("", "content folder not found");
		return false;
	}
	for (const std::string& name : TemplateNames())
	{
		// A template earlier in the list may have pulled this one in and already reported its
		// failure; calling Load again would only add the short repeat error.
		if (mFailed.count(name))
			continue;
		Load(name, errors);
	}
	return errors.Count() == before;
}

// Reads a plain JSON file from the assets folder once and then serves it from the cache. What the
// JSON holds is left to the caller to check. Errors keep the file and object path the caller has
// set, so they point at the content that asked for the asset. Failures are not cached, so each new
// request tries the file again.
const json* TemplateLibrary::Asset(std::string_view name, LoadErrors& errors)
{
	if (auto it = mAssets.find(name); it != mAssets.end())
		return it->second.get();
	const std::string key(name);
	if (!IsSafeName(key))
	{
		errors.AddField("", "bad asset name \"" + key + "\"");
		return nullptr;
	}
	const std::filesystem::path file = mContentDir / "assets" / (key + ".json");
	std::optional<std::string> text = ReadFile(file);
	if (!text)
	{
		errors.Add("", "asset \"" + key + "\" not found (no file " + file.string() + ")");
		return nullptr;
	}
	json j = json::parse(*text, nullptr, false);
	if (j.is_discarded())
	{
		errors.Add("", "asset \"" + key + "\" is malformed JSON");
		return nullptr;
	}
	auto p = std::make_unique<json>(std::move(j));
	// Taken before the move below. The document lives behind a pointer, so its address does not
	// change when the map grows.
	const json* out = p.get();
	mAssets[key] = std::move(p);
	return out;
}

} // namespace lineup
