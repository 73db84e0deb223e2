#pragma once
// Errors found while reading content; each names the file, the object path and the field.
#include <string>
#include <vector>

namespace lineup {

class TemplateLibrary;

struct LoadError
{
	std::string file;
	std::string objectPath; ///< "Level/Player/Arrow"; empty for file-level errors
	std::string field;      ///< "MainScript.heroSpeed"; empty when not about a field
	std::string message;
	std::string ToString() const;
};

class LoadErrors
{
public:
	/// Context for the errors that follow; ContentLoader sets it as it walks a file.
	std::string file;
	std::string objectPath;
	std::string component;
	/// The library doing the loading, for components that read assets in OnLoaded; may be null in
	/// tests that load prototypes by hand.
	TemplateLibrary* library = nullptr;

	void Add(std::string field, std::string message);
	/// An error about a field of the current component ("heroSpeed" becomes "MainScript.heroSpeed").
	void AddField(const std::string& field, std::string message);
	bool Empty() const { return mErrors.empty(); }
	size_t Count() const { return mErrors.size(); }
	const std::vector<LoadError>& List() const { return mErrors; }
	std::string ToString() const;

private:
	std::vector<LoadError> mErrors;
};

} // namespace lineup
