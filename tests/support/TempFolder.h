#pragma once
// A fresh folder under the system temp folder, removed with everything in it when the object goes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace lineup::test {

class TempFolder
{
public:
	TempFolder()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "lineup-test-XXXXXX").string();
		if (::mkdtemp(pattern.data()) != nullptr)
			mPath = pattern;
	}
	~TempFolder()
	{
		std::error_code ec;
		if (!mPath.empty())
			std::filesystem::remove_all(mPath, ec);
	}
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::filesystem::path& Path() const { return mPath; }
	std::filesystem::path operator/(const std::filesystem::path& rel) const { return mPath / rel; }

	/// Writes `text` to `rel` (folders created as needed); returns the full path.
	std::filesystem::path Write(const std::filesystem::path& rel, const std::string& text) const
	{
		const std::filesystem::path p = mPath / rel;
		std::filesystem::create_directories(p.parent_path());
		std::ofstream(p, std::ios::binary) << text;
		return p;
	}

	static std::string Read(const std::filesystem::path& p)
	{
		std::ifstream in(p, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

private:
	std::filesystem::path mPath;
};

} // namespace lineup::test
