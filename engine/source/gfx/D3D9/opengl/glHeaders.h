// The OpenGL declarations of the OpenGL back end: core functions through 4.5 linked directly (the GL
// vendor library dispatches them to whichever context is current).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
