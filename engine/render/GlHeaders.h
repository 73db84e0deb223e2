#pragma once
// The one include of the OpenGL API for the renderer's sources (never for a header other code sees).
// Desktop OpenGL 3.3 core, used only within the OpenGL ES 3.0 subset, so a phone build swaps this
// include for <GLES3/gl3.h> and the version line of ShaderProgram for "#version 300 es".
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
