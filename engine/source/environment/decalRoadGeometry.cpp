// DecalRoad geometry: the edges sampled along the spline and draped on the terrain, and the terrain's own
// triangles cut out between consecutive edges into one vertex and index buffer with draw batches.
#include "environment/decalRoad.h"

#include "console/console.h"
#include "environment/catmullRom.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mQuadTransforms.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
   // Tests each component on its own, not the length: a vector counts as tiny when no component
   // exceeds 0.01 in magnitude, so (0.009, 0.009, 0.009) passes although it is about 0.016 long.
   bool isTiny(const Point3F& v) { return v.x * v.x <= 0.0001f && v.y * v.y <= 0.0001f && v.z * v.z <= 0.0001f; }

   // A tiny vector comes back unscaled instead of being divided by a length near zero, so the
   // result is not guaranteed to be a unit vector. generateEdges relies on this to recognise a
   // direction that has not been set yet.
   Point3F safeNormalize(Point3F v)
   {
      if (isTiny(v))
         return v;
      const F32 len = v.len();
      if (len > 0.0001f)
         v /= len;
      return v;
   }

   Point3F normalized(Point3F v)
   {
      v.normalize();
      return v;
   }

   /// (u, v) of p under the bilinear map of a, b, c, d, polished by Newton's method from a first guess.
   /// The closed-form inverse loses most of its digits in single precision when the quadrilateral is
   /// nearly a parallelogram (its quadratic term nearly vanishes), and divides zero by zero when the corner
   /// fix has collapsed a side to a point; a few steps on the map itself restore the coordinates.
   Point2F polishInverse(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& d, const Point2F& p,
                         Point2F guess)
   {
      // Written as a negated "in range" test so that a NaN guess also fails it and restarts from
      // the centre of the quadrilateral.
      if (!(std::fabs(guess.x) <= 2.0f && std::fabs(guess.y) <= 2.0f))
         guess.set(0.5f, 0.5f);
      F32 u = guess.x, v = guess.y;
      for (U32 i = 0; i < 8; ++i)
      {
         // The corners a, b, c, d sit at (u, v) = (0, 0), (1, 0), (1, 1), (0, 1). du and dv are
         // the partial derivatives of this map, and the step below solves the two-by-two system
         // for the remaining error r by Cramer's rule.
         const Point2F q = a * ((1 - u) * (1 - v)) + b * (u * (1 - v)) + c * (u * v) + d * ((1 - u) * v);
         const Point2F du = (b - a) * (1 - v) + (c - d) * v;
         const Point2F dv = (d - a) * (1 - u) + (c - b) * u;
         const F32 det = du.x * dv.y - du.y * dv.x;
         // When the derivatives are parallel the step has no solution, so the coordinates reached
         // so far are kept. The negated comparison stops on NaN too.
         if (!(std::fabs(det) > 1e-12f))
            break;
         const Point2F r = p - q;
         u += (r.x * dv.y - r.y * dv.x) / det;
         v += (du.x * r.y - du.y * r.x) / det;
      }
      return std::isfinite(u) && std::isfinite(v) ? Point2F(u, v) : guess;
   }

   /// What a retained segment keeps of its clipper, with the edge pair (k, k + 1) it was clipped from.
   struct ClippedSegment
   {
      // Index into mEdges. It has to be stored because edge pairs that clip to nothing are
      // skipped, so a segment's place in the retained list can differ from its edge number.
      U32 edge = 0;
      Vector<Point3F> points;
      Vector<Point3F> normals;
      Vector<U32> indices; ///< three per triangle
   };
}

// Casts a vertical ray from z = 10000 down to z = -10000 against terrain objects only. Terrain
// outside that range is not found, and without a container the call counts as a miss.
bool DecalRoad::getTerrainHeight(F32 x, F32 y, F32& z) const
{
   Container* container = getContainer();
   if (!container)
      return false;
   RayInfo info;
   if (!container->castRay(Point3F(x, y, 10000.0f), Point3F(x, y, -10000.0f), TerrainObjectType, &info))
      return false;
   z = info.point.z;
   return true;
}

void DecalRoad::generateEdges()
{
   PROFILE_SCOPE(DecalRoad_generateEdges);
   if (!mNodes.empty())
   {
      MatrixF mat(true);
      mat.setPosition(mNodes[0].position);
      setTransform(mat);
      if (isServerObject())
      {
         // The server never cuts the geometry that would give it a tight box, so it takes a
         // practically unbounded one. Clients get their real box at the end of captureVerts.
         mObjBox = Box3F(-1e10f, -1e10f, -1e10f, 1e10f, 1e10f, 1e10f);
         resetWorldBox();
      }
   }
   if (mNodes.size() < 2)
      return;

   for (DecalRoadNode& node : mNodes)
      getTerrainHeight(node.position.x, node.position.y, node.position.z);

   // The spline carries the width in z.
   Vector<Point3F> points;
   points.reserve(mNodes.size());
   for (const DecalRoadNode& node : mNodes)
      points.push_back(Point3F(node.position.x, node.position.y, node.width));
   CatmullRom<Point3F> spline;
   spline.initialize(points.size(), points.address());

   mEdges.clear();
   Point3F last = spline.evaluate(0.0f);
   Point3F lastDir(0.0f, 0.0f, 0.0f);
   const U32 count = mNodes.size();
   for (U32 i = 1; i < count; ++i)
   {
      const F32 t0 = spline.getTime(i - 1), t1 = spline.getTime(i);
      // About one sample per unit of spline length: a span of length 7.3 gives 8 steps. A very
      // short span still gets one, which keeps the division for step valid.
      U32 segs = U32(std::ceil(spline.getLength(t0, t1)));
      if (segs < 1)
         segs = 1;
      const F32 step = (t1 - t0) / F32(segs);
      const bool lastSpan = i == count - 1;
      // A span leaves out its end, because the next span starts there with j = 0 and the edge
      // would be doubled. Only the last span adds the extra sample that closes the road.
      const U32 samples = lastSpan ? segs + 1 : segs;
      for (U32 j = 0; j < samples; ++j)
      {
         Point3F p = spline.evaluate(t0 + step * F32(j));
         // The width has to be read before the terrain height overwrites z.
         const F32 width = p.z;
         getTerrainHeight(p.x, p.y, p.z);
         const Point3F dir = safeNormalize(p - last);
         if (isTiny(lastDir))
            lastDir = dir;
         const F32 angle = std::acos(mDot(dir, lastDir)) * 180.0f / F32(M_PI);
         const bool veryLast = lastSpan && j == samples - 1;
         // Samples at nodes and at the end of the road are kept whatever the angle. Others are
         // kept only when the direction from the last kept edge has turned by more than
         // mBreakAngle degrees: at 3, a turn of 2 is dropped and one of 3.5 kept. Since p is
         // already draped, a change of slope counts as a turn as well.
         if (!(j == 0 || veryLast || angle > mBreakAngle))
            continue;
         DecalRoadEdge edge;
         edge.centerPoint = p;
         edge.upVec.set(0.0f, 0.0f, 1.0f);
         edge.width = width;
         edge.parentNode = S32(i - 1);
         mEdges.push_back(edge);
         lastDir = safeNormalize(p - last);
         last = p;
      }
   }

   for (U32 k = 0; k < mEdges.size(); ++k)
   {
      DecalRoadEdge& edge = mEdges[k];
      if (k + 1 < mEdges.size())
      {
         edge.forwardVec = normalized(mEdges[k + 1].centerPoint - edge.centerPoint);
         // The cross product with the vertical upVec is horizontal, so the road keeps its full
         // width in plan on a slope. A forward of (0, 1, 0) gives a right of (1, 0, 0).
         edge.rightVec = normalized(mCross(edge.forwardVec, edge.upVec));
      }
      else
      {
         // The last edge has no successor and repeats the previous frame. k - 1 is valid because
         // two nodes already yield at least two edges, the first sample and the last.
         edge.forwardVec = mEdges[k - 1].forwardVec;
         edge.rightVec = mEdges[k - 1].rightVec;
      }
   }
   for (DecalRoadEdge& edge : mEdges)
   {
      const Point3F half = edge.rightVec * (edge.width * 0.5f);
      edge.leftPoint = edge.centerPoint - half;
      edge.rightPoint = edge.centerPoint + half;
      getTerrainHeight(edge.leftPoint.x, edge.leftPoint.y, edge.leftPoint.z);
      getTerrainHeight(edge.rightPoint.x, edge.rightPoint.y, edge.rightPoint.z);
   }
}

// Works in two stages: each edge pair is clipped against the terrain into a retained segment, then
// the segments are merged into one vertex and one index list. It needs the edges from
// generateEdges and may move their side points while fixing sharp corners.
void DecalRoad::captureVerts()
{
   PROFILE_SCOPE(DecalRoad_captureVerts);
   if (isServerObject() || mEdges.empty())
      return;
   Container* container = getContainer();
   if (!container)
      return;
   mTriangleCount = 0;
   mVertCount = 0;

   std::vector<ClippedSegment> retained;
   for (U32 k = 0; k + 1 < mEdges.size(); ++k)
   {
      DecalRoadEdge& e = mEdges[k];
      DecalRoadEdge& n = mEdges[k + 1];

      Box3F box(e.centerPoint, e.centerPoint);
      for (const Point3F& p : {e.leftPoint, e.rightPoint, n.leftPoint, n.centerPoint, n.rightPoint})
         box.extend(p);
      // Terrain between the sampled points can rise above or dip below them, so the query box gets
      // 5 units of slack each way.
      box.minExtents.z -= 5.0f;
      box.maxExtents.z += 5.0f;

      ClippedPolyList clipper;
      clipper.mRejectNormal.set(0.0f, 0.0f, 0.0f);

      // All the clip planes stand vertical, because each normal is a cross product with upVec, and
      // their normals point out of the segment: this one backwards, the end plane forwards, the
      // side planes left and right.
      const PlaneF start(e.leftPoint, normalized(mCross(normalized(e.rightPoint - e.leftPoint), e.upVec)));
      clipper.mClipPlanes.push_back(start);
      const PlaneF end(n.leftPoint, normalized(mCross(e.upVec, normalized(n.rightPoint - n.leftPoint))));

      // Where the two cross-sections meet inside the road, the inner side of the turn folds over itself:
      // the next edge's inner point moves onto this one's, and that side's plane goes.
      bool collapsedLeft = false, collapsedRight = false;
      Point3F crossing, direction;
      if (start.intersectPlane(end, crossing, direction))
      {
         const Point2F d(crossing.x - e.centerPoint.x, crossing.y - e.centerPoint.y);
         // d is the horizontal offset from the centre to the line where both cross-sections meet.
         // With a width of 10 and a crossing 3 units to the right, 5 > 3 means the sections cross
         // inside the road, and the right side collapses.
         if (e.width * 0.5f > d.len())
         {
            Point2F dn = d;
            dn.normalize();
            if (dn.x * e.rightVec.x + dn.y * e.rightVec.y > 0.0f)
            {
               // This changes mEdges itself, so the next pair starts from the moved point and the
               // two segments still share their boundary.
               n.rightPoint = e.rightPoint;
               collapsedRight = true;
            }
            else
            {
               n.leftPoint = e.leftPoint;
               collapsedLeft = true;
            }
         }
      }
      // A collapsed side has no length and so no direction to build a plane from; there the start
      // and end planes already meet at the shared point.
      if (!collapsedLeft)
         clipper.mClipPlanes.push_back(
            PlaneF(e.leftPoint, normalized(mCross(e.upVec, normalized(n.leftPoint - e.leftPoint)))));
      if (!collapsedRight)
         clipper.mClipPlanes.push_back(
            PlaneF(e.rightPoint, normalized(mCross(normalized(n.rightPoint - e.rightPoint), e.upVec))));
      // Computed again instead of reusing end, which was built before the corner fix could move a
      // point of n.
      clipper.mClipPlanes.push_back(
         PlaneF(n.leftPoint, normalized(mCross(e.upVec, normalized(n.rightPoint - n.leftPoint)))));

      container->buildPolyList(box, TerrainObjectType, &clipper);
      clipper.cullUnusedVerts();
      // The index copy below reads exactly three indices per polygon, so it depends on this step.
      clipper.triangulate();
      clipper.generateNormals();

      if (clipper.isEmpty() || (smDiscardAll && (collapsedLeft || collapsedRight)))
         continue;
      // 16-bit indices reach every vertex of the road only below 65536 of them.
      if (mVertCount + clipper.mVertices.size() > MaxVerts)
      {
         logWarning(this, "DecalRoad::captureVerts, the road reaches %u vertices; the rest of it is left out",
                    MaxVerts);
         // Stopping here, rather than trying later and smaller segments, ends the road at one
         // place instead of leaving gaps. What was retained so far is still built.
         break;
      }
      ClippedSegment segment;
      segment.edge = k;
      for (const ClippedPolyList::Vertex& v : clipper.mVertices)
         segment.points.push_back(v.point);
      segment.normals = clipper.mNormals;
      for (const ClippedPolyList::Polygon& poly : clipper.mPolygons)
         for (U32 c = 0; c < 3; ++c)
            segment.indices.push_back(clipper.mIndices[poly.vertexStart + c]);
      mVertCount += segment.points.size();
      mTriangleCount += clipper.mPolygons.size();
      retained.push_back(std::move(segment));
   }

   // The corner fix may have copied points across edges: take their heights again.
   for (U32 k = 0; k + 1 < mEdges.size(); ++k)
   {
      DecalRoadEdge& edge = mEdges[k];
      getTerrainHeight(edge.leftPoint.x, edge.leftPoint.y, edge.leftPoint.z);
      getTerrainHeight(edge.rightPoint.x, edge.rightPoint.y, edge.rightPoint.z);
   }

   // Nothing cut: the geometry of the last build stays.
   if (retained.empty())
      return;

   mBatches.clear();
   std::vector<GFXVertexPNTBT> verts;
   verts.reserve(mVertCount);
   F32 vStart = 0.0f;
   for (U32 m = 0; m < retained.size(); ++m)
   {
      const ClippedSegment& segment = retained[m];
      const DecalRoadEdge& e = mEdges[segment.edge];
      const DecalRoadEdge& n = mEdges[segment.edge + 1];
      Point3F f = n.centerPoint - e.centerPoint;
      const F32 len = f.len();
      f.normalize();
      // The texture runs on from one retained segment to the next: a length of 12 with a texture
      // length of 5 advances v by 2.4.
      const F32 vEnd = vStart + len / mTextureLength;
      const Point2F corners[4] = {Point2F(e.leftPoint.x, e.leftPoint.y), Point2F(e.rightPoint.x, e.rightPoint.y),
                                  Point2F(n.rightPoint.x, n.rightPoint.y), Point2F(n.leftPoint.x, n.leftPoint.y)};
      const QuadTransform quad(corners[0], corners[1], corners[2], corners[3]);
      // Batches count retained segments, not edges: with 10 per batch, 25 segments make three
      // batches. mSegmentsPerBatch must not be zero.
      if (m % mSegmentsPerBatch == 0)
      {
         DecalRoadBatch batch;
         batch.startVert = verts.size();
         batch.bounds = Box3F(segment.points[0], segment.points[0]);
         mBatches.push_back(batch);
      }
      // Taken after the push above, which may move the vector's storage.
      DecalRoadBatch& batch = mBatches.last();
      for (U32 i = 0; i < segment.points.size(); ++i)
      {
         GFXVertexPNTBT v;
         v.point = segment.points[i];
         v.normal = i < segment.normals.size() ? segment.normals[i] : Point3F(0.0f, 0.0f, 1.0f);
         const Point2F at(v.point.x, v.point.y);
         const Point2F uv = polishInverse(corners[0], corners[1], corners[2], corners[3], at, quad.inverse(at));
         // u runs from 0 at the left side to 1 at the right. The v along the road is negated:
         // halfway through a segment spanning 2.4 to 4.4 it is -3.4.
         v.texCoord.set(uv.x, -(vStart + uv.y * (vEnd - vStart)));
         v.T = mCross(f, v.normal);
         v.B = f;
         batch.bounds.extend(v.point);
         verts.push_back(v);
      }
      // One past the last vertex, unlike endIndex, and moved forward by each segment that joins
      // the batch.
      batch.endVert = verts.size();
      vStart = vEnd;
   }

   std::vector<U16> indices;
   indices.reserve(mTriangleCount * 3);
   U32 batchIndex = 0;
   U32 vertexBase = 0;
   for (U32 m = 0; m < retained.size(); ++m)
   {
      if (m % mSegmentsPerBatch == 0)
      {
         batchIndex = m / mSegmentsPerBatch;
         mBatches[batchIndex].startIndex = indices.size();
      }
      // Each segment's indices start at zero, so they are shifted by the vertices before it: after
      // a first segment of 30 vertices, index 4 of the second becomes 34. The MaxVerts check keeps
      // the sum within U16.
      for (U32 index : retained[m].indices)
         indices.push_back(U16(index + vertexBase));
      mBatches[batchIndex].endIndex = indices.size() - 1;
      vertexBase += retained[m].points.size();
   }

   if (GFXDevice* device = GFX)
   {
      mVB.set(device, mVertCount, getVertexLayoutPNTBT(), sizeof(GFXVertexPNTBT), GFXBufferTypeStatic);
      mPB.set(device, mTriangleCount * 3, 0, GFXBufferTypeStatic);
      if (!mVB.isNull())
         if (void* out = mVB->lock(0, mVertCount))
         {
            std::memcpy(out, verts.data(), verts.size() * sizeof(GFXVertexPNTBT));
            mVB->unlock();
         }
      if (!mPB.isNull())
         if (U16* out = mPB->lock(0, mTriangleCount * 3))
         {
            std::memcpy(out, indices.data(), indices.size() * sizeof(U16));
            mPB->unlock();
         }
   }

   Box3F bounds = mBatches[0].bounds;
   for (const DecalRoadBatch& batch : mBatches)
      bounds.intersect(batch.bounds);
   // The batch bounds are in world space. Subtracting the position is enough to make them local,
   // because generateEdges sets a transform with no rotation or scale.
   const Point3F at = getPosition();
   mObjBox = Box3F(bounds.minExtents - at, bounds.maxExtents - at);
   resetWorldBox();
}
