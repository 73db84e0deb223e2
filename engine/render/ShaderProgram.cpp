/*
 * Compiles a vertex and a fragment shader, links them and holds the resulting GL program until it
 * is replaced or destroyed. Build runs Compile for each stage, then links, and stores the program
 * only once all of that has worked. Use and Uniform read the stored handle, so they need a
 * successful Build first.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/GlHeaders.h"

#include <cstring>
#include <vector>

namespace lineup {

namespace {

// One source for both: the shaders keep to GLSL ES 3.00, which GLSL 3.30 also reads (precision
// qualifiers included).
constexpr const char* kDesktopVersion = "#version 330 core\n";
constexpr const char* kEsVersion = "#version 300 es\n";

/// The version line for the current context: ES when its version string says "OpenGL ES".
const char* VersionLine()
{
	const GLubyte* version = glGetString(GL_VERSION);
	// The test covers nine characters: "OpenGL ES 3.0" picks the ES line, while "3.3.0" or a null
	// string picks the desktop one.
	return version != nullptr && std::strncmp(reinterpret_cast<const char*>(version), "OpenGL ES", 9) == 0 ? kEsVersion : kDesktopVersion;
}

GLuint Compile(GLenum kind, const char* source, std::string& error)
{
	const GLuint shader = glCreateShader(kind);
	const char* parts[] = {VersionLine(), source};
	glShaderSource(shader, 2, parts, nullptr);
	glCompileShader(shader);
	GLint ok = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (ok == GL_TRUE)
		return shader;
	GLint length = 0;
	glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
	// The length is 0 when there is no log; one zeroed byte then still makes an empty C string.
	std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
	glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
	error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
	glDeleteShader(shader);
	return 0;
}

} // namespace

ShaderProgram::~ShaderProgram()
{
	if (mProgram != 0)
		glDeleteProgram(mProgram);
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error)
{
	const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
	// A failed vertex stage skips the fragment stage, so its message in `error` is kept.
	const GLuint fs = vs == 0 ? 0 : Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
	if (fs == 0)
	{
		if (vs != 0)
			glDeleteShader(vs);
		error = std::string(name) + ": " + error;
		return false;
	}
	const GLuint program = glCreateProgram();
	glAttachShader(program, vs);
	glAttachShader(program, fs);
	glLinkProgram(program);
	// Attached shaders are only marked here; GL frees them together with the program.
	glDeleteShader(vs);
	glDeleteShader(fs);
	GLint ok = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (ok != GL_TRUE)
	{
		GLint length = 0;
		glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
		std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
		glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
		error = std::string(name) + ": link: " + log.data();
		glDeleteProgram(program);
		return false;
	}
	// The old program goes only now, so a failed rebuild leaves it usable. Uniform locations taken
	// from it must be asked for again.
	if (mProgram != 0)
		glDeleteProgram(mProgram);
	mProgram = program;
	return true;
}

void ShaderProgram::Use() const
{
	glUseProgram(mProgram);
}

int ShaderProgram::Uniform(const char* name) const
{
	return glGetUniformLocation(mProgram, name);
}

} // namespace lineup
