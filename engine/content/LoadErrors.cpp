/*
 * Stamps each error with the file and object path set at that moment, and joins the parts that are
 * not empty into one line, such as "a.json: Level/Player: MainScript.heroSpeed: unknown field".
 */
#include "engine/content/LoadErrors.h"

namespace lineup {

std::string LoadError::ToString() const
{
	std::string s = file.empty() ? "<content>" : file;
	if (!objectPath.empty())
		s += ": " + objectPath;
	if (!field.empty())
		s += ": " + field;
	s += ": " + message;
	return s;
}

void LoadErrors::Add(std::string field, std::string message)
{
	mErrors.push_back({file, objectPath, std::move(field), std::move(message)});
}

void LoadErrors::AddField(const std::string& field, std::string message)
{
	Add(component.empty() ? field : component + "." + field, std::move(message));
}

std::string LoadErrors::ToString() const
{
	std::string s;
	for (const auto& e : mErrors)
		s += e.ToString() + "\n";
	return s;
}

} // namespace lineup
