// The OpenGL back end's creation object: one Direct3D 9 HAL adapter named after the GL renderer, shader
// model 3.0, capabilities and multisampling from the GL limits, the display's modes, and devices that each
// draw through a GL context of their own.
#pragma once

#include "gfx/D3D9/d3d9.h"

/// The creation object, or null (with an error line) when no OpenGL 4.5 context can be made here.
IDirect3D9* createOpenGLD3D9(UINT sdkVersion);
