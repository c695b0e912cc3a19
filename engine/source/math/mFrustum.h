// Frustum: a view volume looking along +y of its transform with z up, kept as six inward-facing planes,
// its eight corners and the eye, face centres and bounds, with sphere, box and oriented-box culling.
#pragma once

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"

class Frustum
{
public:
   enum PlaneIndex
   {
      PlaneLeft = 0,
      PlaneRight,
      PlaneNear,
      PlaneFar,
      PlaneTop,
      PlaneBottom,
      PlaneCount,
   };
   enum PlaneMask : U32
   {
      PlaneMaskLeft = 1u << PlaneLeft,
      PlaneMaskRight = 1u << PlaneRight,
      PlaneMaskNear = 1u << PlaneNear,
      PlaneMaskFar = 1u << PlaneFar,
      PlaneMaskTop = 1u << PlaneTop,
      PlaneMaskBottom = 1u << PlaneBottom,
      PlaneMaskAll = 0x3Fu,
   };
   /// Corner order: near then far; on each, left-top, right-top, left-bottom, right-bottom. Then the eye.
   enum PointIndex
   {
      NearLeftTop = 0,
      NearRightTop,
      NearLeftBottom,
      NearRightBottom,
      FarLeftTop,
      FarRightTop,
      FarLeftBottom,
      FarRightBottom,
      CameraPosition,
      PointCount,
   };
   /// Face centre order (not the plane order).
   enum FaceIndex
   {
      FaceLeft = 0,
      FaceRight,
      FaceTop,
      FaceBottom,
      FaceNear,
      FaceFar,
      FaceCount,
   };

   Frustum(bool ortho = false, F32 left = -1.0f, F32 right = 1.0f, F32 top = 1.0f, F32 bottom = -1.0f,
           F32 nearDist = 0.1f, F32 farDist = 1.0f, const MatrixF& transform = MatrixF(true));

   /// Extents at the near distance, both distances and the frustum-to-world transform.
   void set(bool ortho, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist, F32 farDist,
            const MatrixF& transform);
   /// A symmetric frustum from a field of view (radians) and an aspect ratio.
   void set(bool ortho, F32 fovRadians, F32 aspect, F32 nearDist, F32 farDist, const MatrixF& transform);
   /// New distances keeping the field of view (the result is symmetric) and any inversion of the planes.
   void setNearFarDist(F32 nearDist, F32 farDist);
   void setFarDist(F32 farDist) { setNearFarDist(mNearDist, farDist); }
   /// New distances with the extents scaled to the new near distance.
   void cropNearFar(F32 nearDist, F32 farDist);
   void setTransform(const MatrixF& transform);
   /// transform = m x transform.
   void mulL(const MatrixF& m);

   /// Turns every plane around.
   void invertPlanes();
   /// Whether the eye is not behind the near plane (the planes face outward).
   bool isInverted() const;

   /// The projection onto depth 0 (near) to 1 (far), including the turn from y-forward, z-up space.
   void getProjectionMatrix(MatrixF& out) const;

   /// False as soon as the sphere lies wholly behind one plane; touching counts as inside.
   bool sphereInFrustum(const Point3F& center, F32 radius) const;
   /// Over the planes in planeMask: -1 when the box is outside one of them (by more than -expand), else
   /// the bits of the planes the box straddles (0 when inside all).
   S32 testPlanes(const Box3F& box, U32 planeMask = PlaneMaskAll, F32 expand = 0.0f) const;
   /// Whether an oriented box meets the frustum; corners 0-3 go round one face, corner i + 4 lies
   /// opposite corner i.
   bool intersectsOBB(const Point3F corners[8]) const;
   /// Whether the infinite line through edgeStart and edgeEnd crosses the quad (a, b, c, d) from the side
   /// its winding faces, split into triangles along a-c.
   static bool edgeCrossesFace(const Point3F& edgeStart, const Point3F& edgeEnd, const Point3F& a,
                               const Point3F& b, const Point3F& c, const Point3F& d);

   bool isOrtho() const { return mIsOrtho; }
   F32 getNearLeft() const { return mNearLeft; }
   F32 getNearRight() const { return mNearRight; }
   F32 getNearTop() const { return mNearTop; }
   F32 getNearBottom() const { return mNearBottom; }
   F32 getNearDist() const { return mNearDist; }
   F32 getFarDist() const { return mFarDist; }
   F32 getWidth() const { return mNearRight - mNearLeft; }
   F32 getHeight() const { return mNearTop - mNearBottom; }
   const MatrixF& getTransform() const { return mTransform; }
   const Point3F& getPosition() const { return mPoints[CameraPosition]; }
   const PlaneF* getPlanes() const { return mPlanes; }
   const PlaneF& getPlane(U32 i) const { return mPlanes[i]; }
   const Point3F* getPoints() const { return mPoints; }
   const Point3F& getPoint(U32 i) const { return mPoints[i]; }
   const Point3F& getFaceCenter(U32 i) const { return mFaceCenters[i]; }
   const Box3F& getBounds() const { return mBounds; }

private:
   void updatePlanes();

   PlaneF mPlanes[PlaneCount];
   Point3F mPoints[PointCount];
   Point3F mFaceCenters[FaceCount];
   bool mIsOrtho = false;
   Box3F mBounds;
   MatrixF mTransform;
   F32 mNearLeft = -1.0f;
   F32 mNearRight = 1.0f;
   F32 mNearTop = 1.0f;
   F32 mNearBottom = -1.0f;
   F32 mNearDist = 0.1f;
   F32 mFarDist = 1.0f;
};

/// The world editor's selection frustum (left -1, right 1, top -1, bottom 1, near 0.1, far 1).
extern Frustum editorFrustum;
