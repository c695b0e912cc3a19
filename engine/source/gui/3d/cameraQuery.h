// CameraQuery: the camera a 3D view's subclass gives for one frame, which the view draws the world with
// and the reflections render from. The 3D view control calls it its ViewCamera.
#pragma once

#include "math/mMatrix.h"
#include "platform/types.h"

class SceneObject;

struct CameraQuery
{
   /// The object the camera belongs to (filled by the view's subclass, the game's view gives its control
   /// object when that is a shape; the view does not read it).
   SceneObject* owner = nullptr;
   F32 nearPlane = 0.01f;
   F32 farPlane = 10.0f;
   /// Horizontal field of view in radians (the default is only a placeholder until the first query); an
   /// orthographic camera's half-width at the near plane.
   F32 fov = 45.0f;
   /// Orthographic instead of perspective projection.
   bool orthographic = false;
   /// Camera to world: column 1 is the view direction, the position is the translation.
   MatrixF cameraMatrix = MatrixF(true);
};

typedef CameraQuery ViewCamera;
