// The decal instance's frame and its sizes on screen.
#include "V3D/decal/decalInstance.h"

#include "V3D/decal/decalData.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>

void DecalInstance::getWorldMatrix(MatrixF* mat) const
{
   mat->setColumn(0, tangent);
   mat->setColumn(1, mCross(normal, tangent));
   mat->setColumn(2, normal);
   mat->setPosition(position);
}

F32 DecalInstance::calcPixelSize(const SceneState* state) const
{
   // The lower limits on edge and distance keep both divisions finite, even with the camera
   // exactly at the decal.
   const F32 edge = std::max(size, 0.001f);
   const F32 distance = std::max((state->getCameraPosition() - position).len(), 0.01f);
   F32 ratio = distance / edge;
   if (!(ratio > 0.0f))
      ratio = 0.001f;
   return edge / ratio * state->getWorldToScreenScale().y * (F32(state->getViewportExtent().y) / 300.0f);
}

F32 DecalInstance::calcEndPixRadius(const Point2I& viewportExtent) const
{
   // Without a datablock the threshold is 0. An end radius of 1 and a size of 5 in a viewport 600
   // pixels high give 1 × 5 × 2 = 10.
   const F32 end = data ? data->screenEndRadius : 0.0f;
   return end * std::max(size, 0.001f) * (F32(viewportExtent.y) / 300.0f);
}
