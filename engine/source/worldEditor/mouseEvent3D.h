// MouseEvent3D: a GUI mouse event with the world-space pick ray under the mouse, as the editor views hand
// their mouse events to the editors and the gizmo.
#pragma once

#include "gui/core/guiEvent.h"
#include "math/mPoint3.h"

struct MouseEvent3D : GuiEvent
{
   Point3F vec = Point3F(0.0f, 1.0f, 0.0f); ///< ray direction, unit length
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f); ///< ray origin
};
