// MeshRoad geometry: slices sampled along the spline where it bends, their frames and corners, the
// segments between consecutive slices, and the top, bottom and side meshes built from them on clients.
#include "environment/meshRoad.h"

#include "console/console.h"
#include "environment/catmullRom.h"
#include "environment/meshRoadVertex.h"
#include "gfx/gfxDevice.h"
#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>

//-----------------------------------------------------------------------------
// Frames

bool MeshRoadFrame::isNearZero(const Point3F& v)
{
   // Each component is tested by its square, so the limit is 0.01 per axis and not a length:
   // (0.005, 0.005, 0.005) counts as zero, while (0.02, 0, 0) does not, as 0.0004 is above 0.0001.
   return v.x * v.x <= 0.0001f && v.y * v.y <= 0.0001f && v.z * v.z <= 0.0001f;
}

// The result is not guaranteed to have unit length: a near-zero vector comes back as it is, so
// callers test for that themselves. A vector with a NaN component also comes back unchanged,
// because the length comparison fails for it.
Point3F MeshRoadFrame::safeNormalize(const Point3F& v)
{
   if (isNearZero(v))
      return v;
   const F32 length = v.len();
   return length > 0.0001f ? v / length : v;
}

// Builds a frame with right, forward and normal as columns 0, 1 and 2. The normal is stored
// exactly as given and forward is bent to fit it, so the normal must already have unit length. For
// example, forward (0, 0.8, 0.6) with normal (0, 0, 1) gives right (1, 0, 0) and forward (0, 1,
// 0).
MatrixF MeshRoadFrame::fromForward(Point3F forward, const Point3F& normal, const Point3F& position)
{
   forward = safeNormalize(forward);
   // A dot product above 0.9 means forward lies within about 26 degrees of the normal's line.
   // Their cross product would be too short to give a dependable right vector, so a perpendicular
   // of the normal replaces it.
   if (isNearZero(forward) || mFabs(mDot(forward, normal)) > 0.9f)
      forward = MathUtils::perpendicularVector(normal);
   Point3F right = mCross(forward, normal);
   if (isNearZero(right))
      right = MathUtils::perpendicularVector(forward);
   right.normalize();
   forward = mCross(normal, right);
   forward.normalize();

   MatrixF mat(true);
   mat.setColumn(0, right);
   mat.setColumn(1, forward);
   mat.setColumn(2, normal);
   mat.setPosition(position);
   return mat;
}

//-----------------------------------------------------------------------------
// Segments and faces

const U8 MeshRoadFaces::Triangles[Count][2][3] = {
   {{0, 4, 5}, {0, 5, 1}}, // top
   {{2, 6, 4}, {2, 4, 0}}, // left side
   {{1, 5, 7}, {1, 7, 3}}, // right side
   {{2, 3, 7}, {2, 7, 6}}, // bottom
   {{0, 1, 3}, {0, 3, 2}}, // start cap
   {{4, 6, 7}, {4, 7, 5}}, // end cap
};

// The caps belong to the first and last segment, so no faces are made between neighbouring
// segments inside the road. A road of one segment gets both caps. The last return relies on the
// four long faces being numbered below StartCap.
bool MeshRoadFaces::applies(U32 face, U32 segment, U32 segmentCount)
{
   if (face == StartCap)
      return segment == 0;
   if (face == EndCap)
      return segment + 1 == segmentCount;
   return face < StartCap;
}

// Keeps pointers to the two slices, while the planes and boxes are worked out once from their
// corners. The slice array must not be resized or its corners changed while the segment is in use;
// generateSlices rebuilds the segments after it has refilled the array.
MeshRoadSegment::MeshRoadSegment(const MeshRoadSlice* s0, const MeshRoadSlice* s1, const MatrixF& worldToObj)
   : slice0(s0), slice1(s1)
{
   // Three corners of each plane, ordered so that its normal faces into the volume.
   static const U8 PlaneCorners[6][3] = {{2, 0, 4}, {7, 5, 1}, {3, 1, 0}, {4, 5, 7}, {5, 4, 0}, {2, 6, 7}};
   for (U32 p = 0; p < 6; ++p)
      planes[p].setFromPoints(corner(PlaneCorners[p][0]), corner(PlaneCorners[p][1]), corner(PlaneCorners[p][2]));
   worldBox = Box3F(corner(0), corner(0));
   for (U32 c = 1; c < 8; ++c)
      worldBox.extend(corner(c));
   // The object box encloses the transformed world box, not the eight transformed corners, so
   // under a rotation it can be larger than the segment needs.
   objectBox = worldBox;
   worldToObj.mul(objectBox);
}

// The index works as bits: 4 selects slice1, 2 the bottom and 1 the right side. Corner 6 is thus
// slice1's leftBottom and corner 1 is slice0's rightTop. The face and plane tables depend on this
// numbering.
Point3F MeshRoadSegment::corner(U32 i) const
{
   const MeshRoadSlice& s = i < 4 ? *slice0 : *slice1;
   switch (i & 3)
   {
   case 0: return s.leftTop;
   case 1: return s.rightTop;
   case 2: return s.leftBottom;
   default: return s.rightBottom;
   }
}

//-----------------------------------------------------------------------------
// Slices

void MeshRoad::generateSlices()
{
   if (mNodes.size() < 2)
      return;

   Vector<MeshRoadSplineNode> splineNodes;
   splineNodes.reserve(mNodes.size());
   for (const MeshRoadNode& node : mNodes)
      splineNodes.push_back(MeshRoadSplineNode{node.position, node.width, node.depth, node.normal});
   CatmullRom<MeshRoadSplineNode> spline;
   spline.initialize(splineNodes.size(), splineNodes.address());

   // 16-bit indices: the widest part per slice (the top's columns or the side's four) bounds the slices.
   const U64 columns = U64(std::max(mWidthSubdivisions, 0)) + 2;
   // Dividing by the widest part keeps each part's vertex count below MaxPartVertices. With 8
   // subdivisions the top has 10 columns and sets the limit; with none it has 2, and the side's 4
   // vertices per slice set it.
   const U64 maxSlices = (MaxPartVertices - 1) / std::max<U64>(columns, 4);
   bool truncated = false;

   mSlices.clear();
   Point3F last = spline.evaluate(0.0f).position;
   Point3F lastDir(0.0f, 0.0f, 0.0f);
   const U32 count = mNodes.size();
   for (U32 i = 1; i < count && !truncated; ++i)
   {
      const F32 t0 = spline.getTime(i - 1), t1 = spline.getTime(i);
      // One sample a metre; a span too long to sample (or of no measurable length, as NaN) is held to the
      // bound, so that nodes from a packet or a file never stall the build.
      const F32 metres = std::ceil(spline.getLength(t0, t1));
      // A span of 12.3 metres gets 13 samples and one of 0.4 metres gets 1. NaN fails the first
      // comparison and also gets 1.
      const U32 segs = metres >= 1.0f ? (metres < F32(MaxSpanSamples) ? U32(metres) : MaxSpanSamples) : 1;
      const F32 step = (t1 - t0) / F32(segs);
      const bool lastSpan = i == count - 1;
      // A span leaves out its end point, because the next span starts there. The last span has no
      // successor and takes one sample more to reach the final node: spans of 10 and 5 steps give
      // 10 + 6 samples.
      const U32 samples = lastSpan ? segs + 1 : segs;
      for (U32 j = 0; j < samples; ++j)
      {
         const F32 t = t0 + step * F32(j);
         const MeshRoadSplineNode n = spline.evaluate(t);
         // The direction is measured from the last slice kept, not from the previous sample, so a
         // slow bend adds up until it passes mBreakAngle.
         const Point3F dir = MeshRoadFrame::safeNormalize(n.position - last);
         if (MeshRoadFrame::isNearZero(lastDir))
            lastDir = dir;
         // Rounding can push the cosine of two unit vectors just past 1.
         const F32 angle = mRadToDeg(std::acos(mClampF(mDot(dir, lastDir), -1.0f, 1.0f)));
         // A slice is kept at the start of each span, at the road's final sample and where the
         // bend exceeds the break angle. Straight stretches between nodes therefore add no slices.
         if (j != 0 && !(lastSpan && j == segs) && !(angle > mBreakAngle))
            continue;
         if (mSlices.size() >= maxSlices)
         {
            truncated = true;
            break;
         }
         MeshRoadSlice slice;
         slice.centerTop = n.position;
         slice.width = n.width;
         slice.depth = n.depth;
         slice.normal = n.normal;
         // Interpolating between two unit normals gives a shorter vector, and fromForward needs
         // unit length.
         slice.normal.normalize();
         slice.t = t;
         // This is the node that starts the span, so the slice on the final node carries the index
         // of the node before it: 1 in a road of three nodes.
         slice.parentNode = S32(i - 1);
         mSlices.push_back(slice);
         // Has to run before last moves on, otherwise the difference would be zero.
         lastDir = MeshRoadFrame::safeNormalize(n.position - last);
         last = n.position;
      }
   }
   if (truncated)
      logWarning(this, "MeshRoad::generateSlices, the road needs more than %u vertices in one part; it ends after %u "
                       "slices", MaxPartVertices - 1, mSlices.size());

   // Frames need a pass of their own, since calcSliceTransform looks at the next slice's centre,
   // which does not exist yet while sampling.
   for (U32 k = 0; k < mSlices.size(); ++k)
   {
      const MatrixF frame = calcSliceTransform(k);
      MeshRoadSlice& slice = mSlices[k];
      frame.getColumn(0, &slice.rightVec);
      frame.getColumn(1, &slice.forwardVec);
      frame.getColumn(2, &slice.upVec);
   }
   for (MeshRoadSlice& slice : mSlices)
   {
      // The node's width is split evenly about the centre, and the depth is measured down the
      // slice's own up vector. Width 10 and depth 5 on flat ground at the origin put rightBottom
      // at (5, 0, -5).
      const Point3F half = slice.rightVec * (slice.width / 2.0f);
      slice.leftTop = slice.centerTop - half;
      slice.rightTop = slice.centerTop + half;
      slice.leftBottom = slice.leftTop - slice.upVec * slice.depth;
      slice.rightBottom = slice.rightTop - slice.upVec * slice.depth;
   }

   if (!mSlices.empty())
   {
      const MeshRoadSlice& first = mSlices[0];
      Box3F box(first.leftTop, first.leftTop);
      box.extend(first.rightTop);
      box.extend(first.leftBottom);
      box.extend(first.rightBottom);
      for (const MeshRoadSlice& slice : mSlices)
         for (const Point3F& p : {slice.leftTop, slice.rightTop, slice.leftBottom, slice.rightBottom})
            box.extend(p);
      mWorldBox = box;
      resetObjectBox();
   }

   // Runs last because the segments point into mSlices and copy the finished corners into their
   // planes and boxes.
   generateSegments();
}

MatrixF MeshRoad::calcSliceTransform(U32 k) const
{
   if (k >= mSlices.size())
      return MatrixF(true);
   const MeshRoadSlice& slice = mSlices[k];
   Point3F forward;
   // Each slice faces the next one. The last has none and uses the direction from its predecessor,
   // and a lone slice takes any perpendicular of its normal.
   if (k + 1 < mSlices.size())
      forward = mSlices[k + 1].centerTop - slice.centerTop;
   else if (k >= 1)
      forward = slice.centerTop - mSlices[k - 1].centerTop;
   else
      forward = MathUtils::perpendicularVector(slice.normal);
   return MeshRoadFrame::fromForward(forward, slice.normal, slice.centerTop);
}

void MeshRoad::generateSegments()
{
   mSegments.clear();
   const MatrixF& worldToObj = getWorldTransform();
   // Writing the test as i + 1 < size keeps an empty slice list from wrapping the unsigned count.
   for (U32 i = 0; i + 1 < mSlices.size(); ++i)
      mSegments.push_back(MeshRoadSegment(&mSlices[i], &mSlices[i + 1], worldToObj));
   if (isClientObject())
      generateVerts();
   updatePhysicsRep();
}

//-----------------------------------------------------------------------------
// Meshes

namespace
{
   MeshRoadVertex vertex(const Point3F& point, const Point3F& normal, const Point3F& tangent, F32 u, F32 v)
   {
      MeshRoadVertex out;
      out.point = point;
      out.normal = normal;
      out.tangent = tangent;
      out.texCoord.set(u, v);
      return out;
   }

   /// Creates, locks, fills and unlocks one part's vertex buffer.
   template <class Fill>
   void fillVertices(GFXVertexBufferHandleBase& buffer, U32 count, Fill fill)
   {
      // With no device, no vertices or a failed lock the function returns without an error, and
      // unlock is called only after a successful lock. The fill callback has to write exactly
      // count vertices.
      GFXDevice* device = GFX;
      if (!device || count == 0)
         return;
      buffer.set(device, count, &MeshRoadVertex::getLayout(), sizeof(MeshRoadVertex), GFXBufferTypeStatic);
      if (buffer.isNull())
         return;
      if (auto* out = static_cast<MeshRoadVertex*>(buffer->lock(0, count)))
      {
         fill(out);
         buffer->unlock();
      }
   }

   template <class Fill>
   void fillIndices(GFXPrimitiveBufferHandle& buffer, U32 triangles, Fill fill)
   {
      GFXDevice* device = GFX;
      if (!device || triangles == 0)
         return;
      buffer.set(device, triangles * 3, triangles, GFXBufferTypeStatic);
      if (buffer.isNull())
         return;
      if (U16* out = buffer->lock(0, triangles * 3))
      {
         fill(out);
         buffer->unlock();
      }
   }

   // The pointer is passed by reference, so each call moves the caller's position on by three
   // indices. Narrowing to 16 bits holds because generateSlices limits the slice count.
   void triangle(U16*& out, U32 a, U32 b, U32 c)
   {
      *out++ = U16(a);
      *out++ = U16(b);
      *out++ = U16(c);
   }
}

void MeshRoad::generateVerts()
{
   // Example for 2 subdivisions and 3 slices: the top has 4 columns, 12 vertices and 12 triangles,
   // the bottom 6 vertices and 4 triangles, and the sides 12 vertices and 12 triangles, of which 4
   // belong to the caps.
   const U32 d = U32(std::max(mWidthSubdivisions, 0));
   const U32 c = d + 2;
   const U32 S = mSlices.size();
   if (S < 2)
      return;
   const U32 segments = S - 1;
   mVertexCounts[Top] = S * c;
   mVertexCounts[Bottom] = S * 2;
   mVertexCounts[Side] = S * 4;
   mTriangleCounts[Top] = (d + 1) * segments * 2;
   mTriangleCounts[Bottom] = segments * 2;
   mTriangleCounts[Side] = segments * 4 + 4;

   // V is the distance along the centre line divided by mTextureLength: slices 10 metres apart
   // with a texture length of 5 get 0, 2 and 4. It must be ready before the fills below read it.
   mSlices[0].texCoordV = 0.0f;
   for (U32 k = 1; k < S; ++k)
      mSlices[k].texCoordV =
         mSlices[k - 1].texCoordV + (mSlices[k].centerTop - mSlices[k - 1].centerTop).len() / mTextureLength;

   // Columns run from left to right with U falling from 1 to 0, so one subdivision puts its middle
   // vertex at U 0.5.
   fillVertices(mVertexBuffers[Top], mVertexCounts[Top], [&](MeshRoadVertex* v) {
      for (const MeshRoadSlice& s : mSlices)
      {
         *v++ = vertex(s.leftTop, s.upVec, s.forwardVec, 1.0f, s.texCoordV);
         for (U32 j = 1; j <= d; ++j)
         {
            const F32 f = F32(j) / F32(d + 1);
            Point3F p;
            p.interpolate(s.leftTop, s.rightTop, f);
            *v++ = vertex(p, s.upVec, s.forwardVec, 1.0f - f, s.texCoordV);
         }
         *v++ = vertex(s.rightTop, s.upVec, s.forwardVec, 0.0f, s.texCoordV);
      }
   });
   // Here the right corner comes first in each slice, so even indices are right and odd ones left.
   fillVertices(mVertexBuffers[Bottom], mVertexCounts[Bottom], [&](MeshRoadVertex* v) {
      for (const MeshRoadSlice& s : mSlices)
      {
         *v++ = vertex(s.rightBottom, -s.upVec, s.forwardVec, 0.0f, s.texCoordV);
         *v++ = vertex(s.leftBottom, -s.upVec, s.forwardVec, 1.0f, s.texCoordV);
      }
   });
   // The order within a slice matches the corner numbering, so the index fill can use the same
   // triangle patterns as MeshRoadFaces.
   fillVertices(mVertexBuffers[Side], mVertexCounts[Side], [&](MeshRoadVertex* v) {
      for (const MeshRoadSlice& s : mSlices)
      {
         *v++ = vertex(s.leftTop, -s.rightVec, s.forwardVec, 1.0f, s.texCoordV);
         *v++ = vertex(s.rightTop, s.rightVec, s.forwardVec, 1.0f, s.texCoordV);
         *v++ = vertex(s.leftBottom, -s.rightVec, s.forwardVec, 0.0f, s.texCoordV);
         *v++ = vertex(s.rightBottom, s.rightVec, s.forwardVec, 0.0f, s.texCoordV);
      }
   });

   fillIndices(mPrimitiveBuffers[Top], mTriangleCounts[Top], [&](U16* out) {
      U32 n = 0;
      // The extra step of n after each row skips the right-most column, which starts no quad. With
      // 3 columns the quads start at 0 and 1, then at 3 and 4.
      for (U32 k = 0; k < segments; ++k, ++n)
         for (U32 q = 0; q <= d; ++q, ++n)
         {
            triangle(out, n, n + c, n + c + 1);
            triangle(out, n, n + c + 1, n + 1);
         }
   });
   fillIndices(mPrimitiveBuffers[Bottom], mTriangleCounts[Bottom], [&](U16* out) {
      for (U32 k = 0; k < segments; ++k)
      {
         const U32 b = 2 * k;
         triangle(out, b, b + 2, b + 3);
         triangle(out, b, b + 3, b + 1);
      }
   });
   fillIndices(mPrimitiveBuffers[Side], mTriangleCounts[Side], [&](U16* out) {
      for (U32 k = 0; k < segments; ++k)
      {
         const U32 a = 4 * k;
         triangle(out, a + 2, a + 6, a + 4);
         triangle(out, a + 2, a + 4, a);
         triangle(out, a + 1, a + 5, a + 7);
         triangle(out, a + 1, a + 7, a + 3);
      }
      // The caps reuse the side vertices of the first and last slice and add none of their own.
      triangle(out, 0, 1, 3);
      triangle(out, 0, 3, 2);
      const U32 a = 4 * segments;
      triangle(out, a, a + 3, a + 1);
      triangle(out, a, a + 2, a + 3);
   });
}
