/*
 * Walks the argument list with mAt on the current argument and mNext on the first unread one.
 * Value may consume a second argument, so callers run it before Bad, which quotes what it stored.
 */
#include "app/common/ArgReader.h"

namespace lineup {

bool ArgReader::Next()
{
	if (mNext >= mArgs.size())
		return false;
	mAt = mNext++;
	mName = mArgs[mAt];
	mInlineValue.reset();
	mValue.clear();
	// Only a "--" argument is split, at its first '=': "--a=b=c" gives "--a" and "b=c".
	if (mName.starts_with("--"))
		if (const size_t eq = mName.find('='); eq != std::string::npos)
		{
			mInlineValue = mName.substr(eq + 1);
			mName.resize(eq);
		}
	return true;
}

bool ArgReader::Flag(std::string& error) const
{
	if (!mInlineValue)
		return true;
	error = mName + " takes no value";
	return false;
}

bool ArgReader::Value(std::string& error)
{
	if (mInlineValue)
		mValue = *mInlineValue;
	else if (mNext < mArgs.size())
		mValue = mArgs[mNext++];
	else
	{
		error = mName + " needs a value";
		return false;
	}
	return true;
}

std::string ArgReader::Bad(const std::string& what) const
{
	return mName + ": " + what + ", got '" + mValue + "'";
}

std::string ArgReader::NotAnOption() const
{
	const std::string& arg = mArgs[mAt];
	return (arg.starts_with("-") ? "unknown option '" : "unexpected argument '") + arg + "'";
}

} // namespace lineup
