// GroundPlane: an endless flat floor, the plane z = 0 of its transform, textured with one material that
// repeats every square. Only the squares the camera can see are meshed, rebuilt when the view's
// footprint on the plane changes; collision sees a huge box whose top face is the plane.
#pragma once

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class Frustum;
class SceneState;

class GroundPlane : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      TransformMask = 1u << 1,
   };

   /// The smallest side of a square the plane accepts.
   static constexpr F32 MinSquareSize = 16.0f;
   /// The most squares a side of the mesh holds: 256 x 256 vertices still fit 16-bit indices.
   static constexpr U32 MaxSquaresPerSide = 255;

   GroundPlane();
   ~GroundPlane() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;
   void buildConvex(const Box3F& box, Convex* convex) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// The grid-snapped area of the plane a view covers, widened by one square each way: the frustum's
   /// corners taken into the plane's object space (worldToObject).
   static void computeFootprint(const Frustum& frustum, const MatrixF& worldToObject, F32 squareSize,
                                Point2F& outMin, Point2F& outMax);

   /// The mesh for the view; nothing is rebuilt while the footprint stays the same.
   void createGeometry(const Frustum& frustum);
   /// Releases the mesh so that the next draw builds it again.
   void releaseGeometry();

   F32 getSquareSize() const { return mSquareSize; }
   F32 getScaleU() const { return mScaleU; }
   F32 getScaleV() const { return mScaleV; }
   const String& getMaterialName() const { return mMaterialName; }
   BaseMatInstance* getMaterialInstance() const { return mMaterial; }
   const Box3F& getPlaneBox() const { return mPlaneBox; }
   const GFXVertexBufferHandleBase& getVertexBuffer() const { return mVertexBuffer; }
   const GFXPrimitiveBufferHandle& getPrimitiveBuffer() const { return mPrimitiveBuffer; }
   const GFXPrimitive& getPrimitive() const { return mPrimitive; }
   Point2F getFootprintMin() const { return mMin; }
   Point2F getFootprintMax() const { return mMax; }

   static void initPersistFields();
   DECLARE_CONOBJECT(GroundPlane);

private:
   /// A square size below the threshold becomes the threshold, with a console error; the scale stays one.
   void applySquareSizeRule();
   void updateMaterial();

   F32 mSquareSize = 128.0f;
   F32 mScaleU = 1.0f;
   F32 mScaleV = 1.0f;
   String mMaterialName;

   BaseMatInstance* mMaterial = nullptr;
   GFXVertexBufferHandleBase mVertexBuffer;
   GFXPrimitiveBufferHandle mPrimitiveBuffer;
   GFXPrimitive mPrimitive;
   Point2F mMin = Point2F(0.0f, 0.0f);
   Point2F mMax = Point2F(0.0f, 0.0f);
   Box3F mPlaneBox;

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
   Convex mConvexList;
};
