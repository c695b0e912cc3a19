// RenderShapeExample: a sample scene object that renders a shape file through a shape instance, at the
// detail for its distance from the camera.
#pragma once

#include "core/resource.h"
#include "core/util/str.h"
#include "V3D/examples/renderExample.h"

#include <memory>

class TSShape;
class TSShapeInstance;

class RenderShapeExample : public RenderExample
{
   typedef RenderExample Parent;

public:
   RenderShapeExample();
   ~RenderShapeExample() override;

   static void initPersistFields();
   void onRemove() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Loads shapeFile unless the instance already shows that path (in any letter case).
   void createShape();
   /// The distance the detail was last chosen for (before the scale).
   F32 getLastDetailDistance() const { return mLastDetailDistance; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance.get(); }
   U32 getLoadCount() const { return mLoadCount; }

   DECLARE_CONOBJECT(RenderShapeExample);

private:
   String mShapeFile;
   Resource<TSShape> mShape;
   std::unique_ptr<TSShapeInstance> mShapeInstance;
   F32 mLastDetailDistance = -1.0f;
   U32 mLoadCount = 0;
};
