// WaterBlock: a box of water. Its surface is a flat grid at the object's height over the box's horizontal
// extent, and the water fills the lower half of the scaled box.
#pragma once

#include "core/util/tVector.h"
#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"

class WaterBlock : public WaterObject
{
   typedef WaterObject Parent;

public:
   enum WaterBlockMasks
   {
      TransformMask = NextFreeMask,
   };
   /// The widest grid whose rows still fit one 16-bit index block at least two at a time.
   static constexpr U32 MaxGridWidth = 32768;

   WaterBlock();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void setTransform(const MatrixF& mat) override;
   void setScale(const Point3F& scale) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;

   F32 getWaterCoverage(const Box3F& worldBox) const override;
   F32 getSurfaceHeight(const Point2F& pos) const override;
   bool isUnderwater(const Point3F& pnt) const override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPos) override;

   void setupVBIB() override;
   void innerRender(SceneState* state) override;
   void drawGeometry() override;
   void setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& paramHandles) override;
   /// The scene draw data of the block's and the plane's passes.
   void setupSceneGraphData(SceneDrawData& sgData, SceneState* state);

   /// Stores a grid spacing as the "gridElementSize" and "gridSize" fields do, clamped to the scale.
   void setGridElementSize(F32 size);

   static void initPersistFields();
   DECLARE_CONOBJECT(WaterBlock);

   F32 mGridElementSize = 5.0f;
   U32 mWidth = 0;
   U32 mHeight = 0;
   Vector<GFXVertexBufferHandleBase> mVertBuffers;
   Vector<GFXPrimitiveBufferHandle> mPrimBuffers;

private:
   static bool setGridSizeProperty(ConsoleObject* object, const char* data);
   /// The surface's world box: the world box with its top lowered to its mid-height.
   Box3F waterBox() const;
};

/// The object-space ray test of the flat water surfaces (block and plane): the plane z = 0.
bool castRayOnWaterSurface(SceneObject* object, BaseMatInstance* material, const Point3F& start, const Point3F& end,
                           RayInfo* info);
