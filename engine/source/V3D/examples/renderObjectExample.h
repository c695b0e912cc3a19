// RenderObjectExample: a sample scene object that draws a coloured cube itself, through a render
// delegate, with reversed culling in reflections.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "V3D/examples/renderExample.h"

struct ObjectRenderInst;
class BaseMatInstance;

class RenderObjectExample : public RenderExample
{
   typedef RenderExample Parent;

public:
   RenderObjectExample();

   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// The render instance's delegate: the cube in the render transform, scaled.
   void render(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   bool hasGeometry() const { return !mVertexBuffer.isNull(); }

   DECLARE_CONOBJECT(RenderObjectExample);

private:
   void createGeometry();

   GFXVertexBufferHandleBase mVertexBuffer;
   GFXStateBlockRef mNormalSB;
   GFXStateBlockRef mReflectSB;
};
