// MirrorSubObject: a group of an interior's surfaces in one zone that reflects: a portal into the
// mirrored world. The copy a detail level keeps holds what the file stores; a copy bound to an instance
// (clone) knows the mirror's world plane and the reflection about it, and answers the portal hooks the
// scene traversal calls through it.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "interior/interiorSubObject.h"

class MirrorSubObject : public InteriorSubObject
{
   typedef InteriorSubObject Parent;

public:
   MirrorSubObject();

   U32 getSubObjectKey() const override { return MirrorSubObjectKey; }
   /// detailLevel, zone, alphaLevel, surfaceCount, surfaceStart and the centroid.
   bool readBody(Stream& stream) override;
   bool writeBody(Stream& stream) const override;
   bool isDetailDependent() const override { return true; }
   U32 getZone() const override { return zone; }
   /// Copies the six stored fields; the copy has no transforms and no texture yet.
   InteriorSubObject* clone(InteriorInstance* owner) const override;
   /// Computes the reflection about the mirror's world plane (and, on a client, loads the white texture).
   void noteTransformChange() override;

   /// The mirror's plane in the owner's object space; false when the owner has no such level or surface.
   bool getMirrorPlane(PlaneF& plane) const;
   /// The same in world space, placed by the owner's transform and scale.
   bool getWorldPlane(PlaneF& plane) const;

   /// newMV = oldMV x reflection.
   void transformModelview(U32 portalIndex, const MatrixF& oldMV, MatrixF* newMV) override;
   /// The point reflected.
   void transformPosition(U32 portalIndex, Point3F& point) override;
   /// The mirror opens no view of its own: false.
   bool computeNewFrustum(U32 portalIndex, const Frustum& oldFrustum, F64 nearPlane, F64 farPlane,
                          const RectI& oldViewport, F64* newFrustum, RectI& newViewport, bool flippedMatrix) override;
   void openPortal(U32 portalIndex, SceneState* currState, SceneState* parentState) override;
   void closePortal(U32 portalIndex, SceneState* currState, SceneState* parentState) override;
   /// The world plane; a zero plane for a mirror without one.
   void getPortalPlane(U32 portalIndex, PlaneF* plane) override;

   U32 detailLevel = 0; ///< the owner's detail level whose surfaces form the mirror
   U32 zone = 0;
   F32 alphaLevel = 0.0f;
   Point3F centroid = Point3F(0.0f, 0.0f, 0.0f);
   U32 surfaceCount = 0;
   U32 surfaceStart = 0; ///< the first mirror surface in that detail level
   bool transformsSet = false;
   GFXTexHandle whiteTexture;
   bool whiteTextureTried = false; ///< the white texture is looked up once, found or not
   MatrixF reflection = MatrixF(true); ///< the identity while the mirror has no plane

   DECLARE_CONOBJECT(MirrorSubObject);
};
