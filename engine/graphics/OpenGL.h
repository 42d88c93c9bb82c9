#pragma once

// The GL headers with the entry points of GL 1.2 and later declared: libGL
// exports them, and they are only called once a context exists.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
