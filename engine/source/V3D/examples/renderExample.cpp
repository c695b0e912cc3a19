// The render examples' common scene-object part.
#include "V3D/examples/renderExample.h"

#include "V3D/examples/renderExampleCube.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

RenderExample::RenderExample(U32 extraTypes)
{
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= StaticObjectType | extraTypes;
}

bool RenderExample::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   resetWorldBox();
   addToScene();
   return true;
}

void RenderExample::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void RenderExample::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(UpdateMask);
}

void RenderExample::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setMaskBits(TransformMask);
}

U32 RenderExample::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   RenderExampleCube::packTransform(stream, mask & TransformMask, this);
   return retMask;
}

void RenderExample::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   MatrixF transform;
   Point3F scale;
   if (stream->readFlag() && RenderExampleCube::readTransform(stream, &transform, &scale))
   {
      mObjScale = scale;
      setTransform(transform);
   }
}

bool RenderExample::firstAskIn(SceneState* state, U32 stateKey)
{
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   return true;
}

bool RenderExample::readable(BitStream* stream)
{
   return !stream->hasError() && !NetConnection::getLastError()[0];
}
