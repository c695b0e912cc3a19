// Shared geometry: orientations from one direction, angles and vectors, projection between world and
// screen, distances and closest points, and segment, ray and polygon tests.
#pragma once

#include "math/mMatrix.h"
#include "math/mRect.h"

class Frustum;
class MRandomLCG;

namespace MathUtils
{
   struct Line
   {
      Point3F origin;
      Point3F direction;
   };

   struct LineSegment
   {
      Point3F p0;
      Point3F p1;
   };

   /// What mTriangleDistance found besides the distance.
   struct TriangleDistanceResult
   {
      Point3F point;   ///< the query point
      Point3F closest; ///< the closest point of the triangle
      F32 weightB = 0.0f, weightC = 0.0f, weightA = 0.0f; ///< closest = A wA + B wB + C wC
   };

   /// The unit vector perpendicular to v and to the axis of v's smallest component.
   Point3F perpendicularVector(const Point3F& v);
   /// Writes the upper-left 3x3 only: column 2 is the normal.
   void createOrientFromNormal(const Point3F& normal, MatrixF& out);
   /// Writes the upper-left 3x3 only: column 1 is the direction.
   void createOrientFromForward(const Point3F& direction, MatrixF& out);
   /// A whole matrix whose column 1 is the direction and column 0 lies in the horizontal plane
   /// ((0, -1, 0) when the direction is nearly vertical).
   MatrixF createOrientFromDir(const Point3F& direction);
   /// Yaw in [0, 2 pi) from +y toward +x; pitch from the larger horizontal component up to z.
   void getAnglesFromVector(const Point3F& v, F32& yaw, F32& pitch);
   void getVectorFromAngles(Point3F& out, F32 yaw, F32 pitch);
   /// The axis tilted by a random angle in [minTilt, maxTilt] and spun about itself by one in
   /// [minSpin, maxSpin] (degrees); the same sequence in every run.
   Point3F randomDir(const Point3F& axis, F32 minTilt, F32 maxTilt, F32 minSpin, F32 maxSpin);

   /// Screen position and depth of a world point; true when it lies within the viewport and depth 0..1.
   bool mProjectWorldToScreen(const Point3F& in, Point3F& out, const RectI& viewport, const MatrixF& world,
                              const MatrixF& projection);
   /// The world point of a screen position with a depth from 0 (near) to 1 (far).
   void mProjectScreenToWorld(const Point3F& in, Point3F& out, const RectI& viewport, const MatrixF& world,
                              const MatrixF& projection, F32 farDist, F32 nearDist);
   /// The frustum's symmetric perspective projection with the near distance moved out by bias.
   void getZBiasProjectionMatrix(F32 bias, const Frustum& frustum, MatrixF& out, bool rotate = true);

   /// The point of segment a-b closest to p.
   void mClosestPointOnSegment(Point3F& out, const Point3F& a, const Point3F& b, const Point3F& p);
   /// The closest points of two infinite lines.
   void mShortestSegmentBetweenLines(const Line& line1, const Line& line2, LineSegment& out);
   /// Squared distance from p to the triangle ABC.
   F32 mTriangleDistance(const Point3F& A, const Point3F& B, const Point3F& C, const Point3F& p,
                         TriangleDistanceResult* result = nullptr);
   /// Even-odd test of a point against a polygon's vertices.
   bool pointInPolygon(const Point2F* vertices, U32 count, const Point2F& p);

   /// Segment p-q against a triangle seen from its front (normal (b - a) x (c - a) facing p).
   bool mIntersectSegmentTriangle(const Point3F& p, const Point3F& q, const Point3F& a, const Point3F& b,
                                  const Point3F& c, Point3F* barycentric = nullptr, F32* t = nullptr);
   /// Ray against a convex quadrilateral; uv gets the bilinear coordinates of the hit.
   bool mRayQuadCollide(const Point3F& v00, const Point3F& v01, const Point3F& v10, const Point3F& v11,
                        const Line& ray, F32 uv[2], F32* t);

   /// The generator randomDir draws from, seeded with 0xDEADBEEF.
   MRandomLCG& getRandomDirGenerator();
}

/// Segment (origin, origin + dir) against a triangle from either side; t in [0, 1] and uv on a hit.
bool castRayTriangle(const Point3F& origin, const Point3F& dir, const Point3F& A, const Point3F& B,
                     const Point3F& C, F32* t, F32 uv[2]);
