#pragma once
// Reads a program's command line one option at a time: `--name value` or `--name=value`, with the
// error texts every program of the game shares.
#include "engine/core/Decimal.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace lineup {

/// A whole number (or, for a floating-point T, a number) that fills all of `text`.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
	if (text.empty())
		return false;
	if constexpr (std::is_floating_point_v<T>)
		return ParseDecimal(text, out);
	else
	{
		const char* end = text.data() + text.size();
		auto [p, ec] = std::from_chars(text.data(), end, out);
		return ec == std::errc() && p == end;
	}
}

class ArgReader
{
public:
	explicit ArgReader(const std::vector<std::string>& args) : mArgs(args) {}

	/// Moves to the next argument; false after the last.
	bool Next();
	/// The option's name, without a value given after '='.
	const std::string& Name() const { return mName; }
	/// For an option that takes no value: false, with `error` set, when one was given after '='.
	bool Flag(std::string& error) const;
	/// Reads the option's value (after '=', else the next argument): false, with `error` set, when
	/// there is none.
	bool Value(std::string& error);
	/// The value Value() read.
	const std::string& TakenValue() const { return mValue; }
	/// "NAME: WHAT, got 'VALUE'" for a value that does not fit.
	std::string Bad(const std::string& what) const;
	/// The error for an argument no option of the program matched.
	std::string NotAnOption() const;

private:
	const std::vector<std::string>& mArgs;
	size_t mNext = 0;
	size_t mAt = 0;
	std::string mName;
	std::optional<std::string> mInlineValue;
	std::string mValue;
};

} // namespace lineup
