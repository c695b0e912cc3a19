// RenderObjectExample: a sample scene object that draws a coloured cube itself, through a render
// delegate, with reversed culling in reflections.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "sceneGraph/sceneObject.h"

struct ObjectRenderInst;
class BaseMatInstance;

class RenderObjectExample : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      TransformMask = 0x2,
   };

   RenderObjectExample();

   bool onAdd() override;
   void onRemove() override;
   void setTransform(const MatrixF& mat) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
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
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
