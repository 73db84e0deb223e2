#include "engine/core/Tag.h"

#include <cassert>
#include <deque>
#include <unordered_map>

namespace lineup {
namespace {

// The symbol table of tag names. It only ever grows, holds immutable strings, and is shared by every
// world in the process, like an interned-string table of a compiler.
struct TagTable
{
	std::deque<std::string> names{""};
	std::unordered_map<std::string, uint16_t> ids{{"", 0}};
};

TagTable& Table()
{
	static TagTable table;
	return table;
}

} // namespace

Tag::Tag(std::string_view name)
{
	TagTable& t = Table();
	auto it = t.ids.find(std::string(name));
	if (it != t.ids.end())
	{
		mId = it->second;
		return;
	}
	assert(t.names.size() < 65535);
	mId = static_cast<uint16_t>(t.names.size());
	t.names.emplace_back(name);
	t.ids.emplace(t.names.back(), mId);
}

const std::string& Tag::Name() const { return Table().names[mId]; }

} // namespace lineup
