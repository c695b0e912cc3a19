// How the editor-only volumes (triggers, physical zones, zones, portals) draw themselves: see-through
// colour over the scene, both faces, in their placed frame.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderInst.h"

class GFXDevice;
class SceneObject;
class SceneState;

namespace VolumeDraw
{
   /// Depth test on, depth write off, alpha blending, no culling.
   GFXStateBlockDesc stateDesc();

   /// Calls draw with the device's world matrix carrying placement (the render transform) scaled by
   /// scale, and puts the matrix back afterwards.
   template <class Draw>
   void inFrame(GFXDevice* device, const MatrixF& placement, const Point3F& scale, Draw draw);

   void pushFrame(GFXDevice* device, const MatrixF& placement, const Point3F& scale);
   void popFrame(GFXDevice* device);

   /// One object render instance drawn by draw, when the state renders the object.
   void submit(SceneState* state, SceneObject* object, const ObjectRenderDelegate& draw);
}

template <class Draw>
void VolumeDraw::inFrame(GFXDevice* device, const MatrixF& placement, const Point3F& scale, Draw draw)
{
   pushFrame(device, placement, scale);
   draw();
   popFrame(device);
}
