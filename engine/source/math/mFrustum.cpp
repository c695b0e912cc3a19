// Frustum: building the planes and corners, reshaping, projection and the culling tests.
#include "math/mFrustum.h"

// Top lies below bottom here, which mirrors the winding of every face, so updatePlanes leaves
// these planes facing outward and isInverted answers true.
Frustum editorFrustum(false, -1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1.0f, MatrixF(true));

Frustum::Frustum(bool ortho, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist, F32 farDist,
                 const MatrixF& transform)
{
   set(ortho, left, right, top, bottom, nearDist, farDist, transform);
}

void Frustum::set(bool ortho, F32 left, F32 right, F32 top, F32 bottom, F32 nearDist, F32 farDist,
                  const MatrixF& transform)
{
   mIsOrtho = ortho;
   mNearLeft = left;
   mNearRight = right;
   mNearTop = top;
   mNearBottom = bottom;
   mNearDist = nearDist;
   mFarDist = farDist;
   mTransform = transform;
   updatePlanes();
}

void Frustum::set(bool ortho, F32 fovRadians, F32 aspect, F32 nearDist, F32 farDist, const MatrixF& transform)
{
   // The angle spans left to right, and aspect only divides the height: 90 degrees, near 0.1 and
   // aspect 2 give left -0.1 and top 0.05.
   const F32 left = -nearDist * mTan(fovRadians / 2.0f);
   set(ortho, left, -left, -left / aspect, left / aspect, nearDist, farDist, transform);
}

void Frustum::setNearFarDist(F32 nearDist, F32 farDist)
{
   // Read before set runs, because updatePlanes rebuilds the planes from the extents and would
   // lose a flip made by invertPlanes.
   const bool wasInverted = isInverted();
   // With left negative the angle of (left, near) lies past a quarter turn, hence the subtraction:
   // near 0.1 and left -0.1 give 2 * 3pi/4 - pi = pi/2.
   const F32 fov = 2.0f * mAtan(mNearDist, mNearLeft) - M_PI_F;
   const F32 aspect = mNearLeft / mNearBottom;
   const MatrixF transform = mTransform;
   set(mIsOrtho, fov, aspect, nearDist, farDist, transform);
   if (isInverted() != wasInverted)
      invertPlanes();
}

void Frustum::cropNearFar(F32 nearDist, F32 farDist)
{
   // Similar triangles: moving near from 0.1 to 0.5 multiplies each extent by 5. Unlike
   // setNearFarDist, this keeps an off-centre frustum off centre. The old near distance must not
   // be zero.
   const F32 s = nearDist / mNearDist;
   const MatrixF transform = mTransform;
   set(mIsOrtho, mNearLeft * s, mNearRight * s, mNearTop * s, mNearBottom * s, nearDist, farDist, transform);
}

void Frustum::setTransform(const MatrixF& transform)
{
   mTransform = transform;
   updatePlanes();
}

void Frustum::mulL(const MatrixF& m)
{
   mTransform.mulL(m);
   updatePlanes();
}

// Only mPlanes is turned; corners, face centres and bounds stay. The next updatePlanes drops the
// flip.
void Frustum::invertPlanes()
{
   for (PlaneF& p : mPlanes)
      p.invert();
}

bool Frustum::isInverted() const
{
   // The eye is behind an inward-facing near plane only while the near distance is positive, so
   // the answer relies on that.
   return mPlanes[PlaneNear].whichSide(mTransform.getPosition()) != PlaneF::Back;
}

void Frustum::getProjectionMatrix(MatrixF& out) const
{
   // The depth-0-to-1 projection of a frustum looking along -z, multiplied on the right by the Euler
   // matrix of (pi/2, 0, 0), which turns frustum-space y (forward) into -z and z (up) into y.
   const F32 l = mNearLeft, r = mNearRight, t = mNearTop, b = mNearBottom, n = mNearDist, f = mFarDist;
   F32* m = out.m;
   m[0] = 2.0f * n / (r - l);
   m[1] = -(r + l) / (r - l);
   m[2] = 0.0f;
   m[3] = 0.0f;
   m[4] = 0.0f;
   m[5] = -(t + b) / (t - b);
   m[6] = 2.0f * n / (t - b);
   m[7] = 0.0f;
   m[8] = 0.0f;
   // With near 0.1 and far 1, m[9] is 1.111 and m[11] is -0.111: y = 0.1 gives depth 0, and y = 1
   // gives 1 over a w of 1.
   m[9] = -f / (n - f);
   m[10] = 0.0f;
   m[11] = n * f / (n - f);
   m[12] = 0.0f;
   // w becomes the forward distance y, so the divide by w shrinks things with distance.
   m[13] = 1.0f;
   m[14] = 0.0f;
   m[15] = 0.0f;
}

// Rebuilds all derived state from the extents, distances and transform. Every change to those must
// end here, since the culling tests read only the cached world-space planes and corners.
void Frustum::updatePlanes()
{
   // A perspective cross-section grows in proportion to distance, so near 0.1 and far 1 make the
   // far face ten times the near one; an orthographic one keeps its size.
   const F32 k = mIsOrtho ? 1.0f : mFarDist / mNearDist;
   const F32 l = mNearLeft, r = mNearRight, t = mNearTop, b = mNearBottom, n = mNearDist, f = mFarDist;
   Point3F* p = mPoints;
   p[NearLeftTop].set(l, n, t);
   p[NearRightTop].set(r, n, t);
   p[NearLeftBottom].set(l, n, b);
   p[NearRightBottom].set(r, n, b);
   p[FarLeftTop].set(k * l, f, k * t);
   p[FarRightTop].set(k * r, f, k * t);
   p[FarLeftBottom].set(k * l, f, k * b);
   p[FarRightBottom].set(k * r, f, k * b);
   p[CameraPosition].set(0.0f, 0.0f, 0.0f);
   for (Point3F& point : mPoints)
      mTransform.mulP(point);

   // Starting from a real corner keeps the origin out of the bounds. The loop stops at 8, so the
   // eye is not included either.
   mBounds.set(p[0], p[0]);
   for (U32 i = 1; i < 8; ++i)
      mBounds.extend(p[i]);

   const Point3F& eye = p[CameraPosition];
   // Orthographic sides are parallel and do not meet at the eye, so they are built from corners
   // alone. In both branches the order of the three points decides which way a plane faces.
   if (mIsOrtho)
   {
      mPlanes[PlaneLeft].setFromPoints(p[NearLeftBottom], p[FarLeftTop], p[FarLeftBottom]);
      mPlanes[PlaneRight].setFromPoints(p[NearRightTop], p[FarRightBottom], p[FarRightTop]);
      mPlanes[PlaneTop].setFromPoints(p[FarRightTop], p[NearLeftTop], p[NearRightTop]);
      mPlanes[PlaneBottom].setFromPoints(p[NearRightBottom], p[FarLeftBottom], p[FarRightBottom]);
   }
   else
   {
      mPlanes[PlaneLeft].setFromPoints(eye, p[NearLeftTop], p[NearLeftBottom]);
      mPlanes[PlaneRight].setFromPoints(eye, p[NearRightBottom], p[NearRightTop]);
      mPlanes[PlaneTop].setFromPoints(eye, p[NearRightTop], p[NearLeftTop]);
      mPlanes[PlaneBottom].setFromPoints(eye, p[NearLeftBottom], p[NearRightBottom]);
   }
   mPlanes[PlaneNear].setFromPoints(p[NearLeftTop], p[NearLeftBottom], p[NearRightTop]);
   mPlanes[PlaneFar].setFromPoints(p[FarLeftTop], p[FarRightTop], p[FarLeftBottom]);

   auto average = [&](U32 a, U32 b2, U32 c, U32 d) { return (p[a] + p[b2] + p[c] + p[d]) * 0.25f; };
   mFaceCenters[FaceLeft] = average(0, 2, 4, 6);
   mFaceCenters[FaceRight] = average(1, 3, 5, 7);
   mFaceCenters[FaceTop] = average(0, 1, 4, 5);
   mFaceCenters[FaceBottom] = average(2, 3, 6, 7);
   mFaceCenters[FaceNear] = average(0, 1, 2, 3);
   mFaceCenters[FaceFar] = average(4, 5, 6, 7);
}

bool Frustum::sphereInFrustum(const Point3F& center, F32 radius) const
{
   // This is conservative: a sphere near an edge or corner can be outside the frustum yet not
   // wholly behind any single plane, and it then passes.
   for (const PlaneF& plane : mPlanes)
      if (plane.distToPlane(center) < -radius)
         return false;
   return true;
}

S32 Frustum::testPlanes(const Box3F& box, U32 planeMask, F32 expand) const
{
   S32 straddled = 0;
   for (U32 i = 0; i < PlaneCount; ++i)
   {
      if (!(planeMask & (1u << i)))
         continue;
      const PlaneF& plane = mPlanes[i];
      Point3F farthest, nearest;
      for (U32 axis = 0; axis < 3; ++axis)
      {
         // The signs of the normal pick the box corner farthest along it and the opposite one, so
         // two distances settle the whole box.
         const bool positive = plane[axis] > 0.0f;
         farthest[axis] = positive ? box.maxExtents[axis] : box.minExtents[axis];
         nearest[axis] = positive ? box.minExtents[axis] : box.maxExtents[axis];
      }
      // With expand 0 a box that just touches the plane from behind is outside, whereas
      // sphereInFrustum accepts touching.
      if (plane.distToPlane(farthest) <= -expand)
         return -1;
      // The returned bits can serve as planeMask for boxes contained in this one, as a plane
      // wholly behind the box cannot cut them.
      if (plane.distToPlane(nearest) < 0.0f)
         straddled |= (S32)(1u << i);
   }
   return straddled;
}

bool Frustum::edgeCrossesFace(const Point3F& edgeStart, const Point3F& edgeEnd, const Point3F& a,
                              const Point3F& b, const Point3F& c, const Point3F& d)
{
   const Point3F pq = edgeEnd - edgeStart;
   const Point3F pa = a - edgeStart;
   const Point3F pb = b - edgeStart;
   const Point3F pc = c - edgeStart;
   // m is shared by the tests against the diagonal a-c; the sign of v tells which side of it the
   // line passes, and so which triangle remains to be checked.
   const Point3F m = mCross(pc, pq);
   const F32 v = mDot(pa, m);
   if (v >= 0.0f)
   {
      // Triangle (a, b, c).
      if (-mDot(pb, m) < 0.0f)
         return false;
      return mDot(pq, mCross(pb, pa)) >= 0.0f;
   }
   // Triangle (a, c, d).
   const Point3F pd = d - edgeStart;
   if (mDot(pd, m) < 0.0f)
      return false;
   return mDot(pq, mCross(pa, pd)) >= 0.0f;
}

namespace
{
   // The segment from p to q crosses the quad, whichever way either is oriented.
   bool segmentCrossesQuad(const Point3F& p, const Point3F& q, const Point3F& a, const Point3F& b,
                           const Point3F& c, const Point3F& d)
   {
      const Point3F n = mCross(b - a, c - a);
      // A product of zero, with an end on the plane, goes on to the line tests. This check is what
      // limits the infinite line to the segment.
      if (mDot(p - a, n) * mDot(q - a, n) > 0.0f)
         return false; // both ends on the same side of the quad's plane
      // edgeCrossesFace accepts one direction of travel only, so the reversed segment is tried
      // too.
      return Frustum::edgeCrossesFace(p, q, a, b, c, d) || Frustum::edgeCrossesFace(q, p, a, b, c, d);
   }
}

bool Frustum::intersectsOBB(const Point3F corners[8]) const
{
   U32 outcodes[8];
   U32 allOutside = PlaneMaskAll;
   for (U32 i = 0; i < 8; ++i)
   {
      U32 code = 0;
      for (U32 j = 0; j < PlaneCount; ++j)
         if (mPlanes[j].distToPlane(corners[i]) < 0.0f)
            code |= 1u << j;
      outcodes[i] = code;
      allOutside &= code;
   }
   // A bit left in allOutside means one plane has all eight corners behind it, which separates the
   // box from the frustum.
   if (allOutside != 0)
      return false;
   for (U32 code : outcodes)
      if (code == 0)
         return true;

   static const U8 frustumEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                          {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 6}, {5, 7}};
   static const U8 boxFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {3, 2, 6, 7}, {0, 4, 7, 3}, {1, 5, 6, 2}};
   // Edges count as infinite lines here, which matters when the frustum is wholly inside the box
   // and none of its edges reaches a face.
   for (const auto& edge : frustumEdges)
      for (const auto& face : boxFaces)
         if (edgeCrossesFace(mPoints[edge[0]], mPoints[edge[1]], corners[face[0]], corners[face[1]],
                             corners[face[2]], corners[face[3]]))
            return true;

   // A box can cross the frustum with no corner inside and no frustum edge through it (a long plank
   // across the view): try the box's edges against the frustum's faces as well.
   static const U8 boxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
   // Each row walks round its face. Corners are numbered row by row, so the near face is 0, 1, 3,
   // 2; taking 0, 1, 2, 3 would fold the quad over itself.
   static const U8 frustumFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
   for (const auto& edge : boxEdges)
      for (const auto& face : frustumFaces)
         if (segmentCrossesQuad(corners[edge[0]], corners[edge[1]], mPoints[face[0]], mPoints[face[1]],
                             mPoints[face[2]], mPoints[face[3]]))
            return true;
   return false;
}
