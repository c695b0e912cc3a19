// WaterPlane: an endless horizontal sea at the object's height. Everything below it is water; its surface
// is a square grid around the origin whose two outer rings stretch out towards the camera's far distance.
#pragma once

#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mFrustum.h"

class WaterPlane : public WaterObject
{
   typedef WaterObject Parent;

public:
   enum WaterPlaneMasks
   {
      TransformMask = NextFreeMask,
   };
   static constexpr U32 MinGridSize = 7;
   /// The largest odd grid whose vertices 16-bit indices reach.
   static constexpr U32 MaxGridSize = 255;

   WaterPlane();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;

   F32 getWaterCoverage(const Box3F& worldBox) const override;
   F32 getSurfaceHeight(const Point2F& pos) const override;
   bool isUnderwater(const Point3F& pnt) const override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPos) override;

   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   void setupVBIB() override;
   void innerRender(SceneState* state) override;
   void drawGeometry() override;
   void setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& paramHandles) override;

   /// An odd grid of 7..255 vertices a side; a new size rebuilds the grid.
   void setGridSize(S32 size);
   void setGridElementSize(F32 size);

   static void initPersistFields();
   DECLARE_CONOBJECT(WaterPlane);

   U32 mGridSize = 101;
   U32 mGridSizeMinusOne = 100;
   F32 mGridElementSize = 1.0f;
   GFXVertexBufferHandleBase mVertBuffer;
   GFXPrimitiveBufferHandle mPrimBuffer;
   U32 mVertCount = 0;
   U32 mPrimCount = 0;
   /// The camera frustum the grid was last built for.
   Frustum mFrustum;

private:
   static bool protectedSetGridSize(ConsoleObject* object, const char* data);
   static bool protectedSetGridElementSize(ConsoleObject* object, const char* data);
};
