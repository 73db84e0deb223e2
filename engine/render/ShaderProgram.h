#pragma once
// A linked pair of GLSL shaders.
#include <string>

namespace lineup {

/// Sources are written without a version line, in the common subset of GLSL 3.30 core and
/// GLSL ES 3.00; the version line is added here. Needs a current GL context for its whole life.
class ShaderProgram
{
public:
	ShaderProgram() = default;
	~ShaderProgram();
	ShaderProgram(const ShaderProgram&) = delete;
	ShaderProgram& operator=(const ShaderProgram&) = delete;

	/// Compiles and links; false with the compiler's or linker's log in `error`.
	[[nodiscard]] bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
	void Use() const;
	/// Location of a uniform; -1 when the program has none of that name (setting it is then a no-op).
	int Uniform(const char* name) const;
	unsigned int Id() const { return mProgram; }

private:
	unsigned int mProgram = 0;
};

} // namespace lineup
