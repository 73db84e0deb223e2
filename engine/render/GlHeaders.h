#pragma once
// The one include of the OpenGL API for the renderer's sources (never for a header other code sees).
// Desktop OpenGL 3.3 core, used only within the OpenGL ES 3.0 subset, so the same calls draw in an ES
// 3.0 context (lineup --gles); a phone build swaps this include for <GLES3/gl3.h>. ShaderProgram
// picks the shaders' version line by the context it finds.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
