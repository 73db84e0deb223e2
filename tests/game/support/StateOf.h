#pragma once
// #include "game/support/StateOf.h"
// A component's field by its reflected name, as the trace sees it: tests read (and, to set up a
// situation, write) run-time state without widening the component's interface.
//
//   StateOf<bool>(hero, "isHeroMoving") = true;
//   EXPECT_FLOAT_EQ(StateOf<float>(hero, "speedY"), 0.0f);
#include "engine/content/Fields.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {

/// The field `name` of `component`, which must be reflected with type T. A missing name or another
/// type is a test failure; a scratch value then stands in.
template <class T>
T& StateOf(Component& component, const std::string& name)
{
	Fields fields = FieldsOf(component);
	const FieldInfo* info = fields.Find(name);
	if (info == nullptr || info->kind != FieldKindOf<T>::value)
	{
		ADD_FAILURE() << "no field \"" << name << "\" of kind " << FieldKindName(FieldKindOf<T>::value) << " on "
					  << component.TypeName();
		static T scratch{};
		scratch = T{};
		return scratch;
	}
	return *static_cast<T*>(info->ptr);
}

} // namespace lineup
