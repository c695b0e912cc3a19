// What plane and cube reflectors share when they render the world into their targets: the device view
// they change and give back, the clear, and one reflection pass of the client scene.
#pragma once

#include "math/mMatrix.h"

class SceneGraph;

namespace ReflectorRender
{
   /// The device's matrices and frustum.
   struct SavedMatrices
   {
      MatrixF world, view, projection;
      F32 left = 0, right = 0, bottom = 0, top = 0, nearPlane = 0, farPlane = 0;
      bool ortho = false;
   };
   void saveMatrices(SavedMatrices& saved);
   void restoreMatrices(const SavedMatrices& saved);

   /// Clears colour (to the canvas clear colour), depth (to 1) and stencil (to 0) of the active target.
   void clearTarget();

   /// Draws the scene graph from the device's current camera as a reflection pass, with the lights of its
   /// frustum; level of detail and sorting see the real camera, cameraMatrix (camera to world).
   void renderReflectPass(SceneGraph* graph, const MatrixF& cameraMatrix, U32 objectMask);
}
