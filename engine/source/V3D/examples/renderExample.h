// What the three render examples share as scene objects: ghosted to every client, a unit object box set
// on add, the transform and update bits, the transform block of their updates, and drawing once per
// scene state.
#pragma once

#include "sceneGraph/sceneObject.h"

class RenderExample : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      TransformMask = 0x2,
      UpdateMask = 0x4,
   };

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   /// The transform block: a flag, then the matrix and the scale.
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   /// A broken block leaves the stream's error or the packet error set for the subclass to stop at.
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

protected:
   /// The type bits beside StaticObjectType.
   explicit RenderExample(U32 extraTypes);
   /// False when the object was already asked in this state (it draws once per pass).
   bool firstAskIn(SceneState* state, U32 stateKey);
   /// Whether the update read so far is whole.
   static bool readable(BitStream* stream);

private:
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
