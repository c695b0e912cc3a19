// CameraQuery: what a 3D view control tells the renderer about its camera for one frame.
#pragma once

#include "math/mMatrix.h"
#include "platform/types.h"

class ShapeBase;

struct CameraQuery
{
   /// The shape seen from (the client's control object when it is a shape); null otherwise.
   ShapeBase* object = nullptr;
   F32 nearPlane = 0.1f;
   F32 farPlane = 1000.0f;
   F32 fov = 1.5707963f; ///< horizontal field of view, radians
   /// Camera to world: column 1 is the view direction, the position is the translation.
   MatrixF cameraMatrix = MatrixF(true);
};
