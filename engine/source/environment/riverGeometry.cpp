// River geometry and drawing: slices sampled along the spline, the six-sided segments between them, the
// simple mesh of two triangles per segment, and the subdivided mesh of the segments near the camera that
// is rebuilt every frame.
#include "environment/river.h"

#include "console/console.h"
#include "environment/catmullRom.h"
#include "environment/environmentRender.h"
#include "environment/waterVertex.h"
#include "gfx/gfxDevice.h"
#include "materials/baseMatInstance.h"
#include "materials/materialParameters.h"
#include "math/mathUtils.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cmath>

// Rebuilds the whole geometry chain from mNodes. A first pass samples centre points along the
// spline, a second derives each slice's axes and edge points from its neighbour, then
// generateSegments and, through it, generateSimpleMesh follow. A spline needs two nodes, and the
// code below relies on there being at least two slices.
void River::generateSlices()
{
   if (mNodes.size() < 2)
      return;

   Vector<RiverSplineNode> splineNodes;
   splineNodes.reserve(mNodes.size());
   for (const RiverNode& node : mNodes)
      splineNodes.push_back(RiverSplineNode{node.point, node.width, node.depth, node.normal});
   CatmullRom<RiverSplineNode> spline;
   spline.initialize(splineNodes.size(), splineNodes.address());
   // The segments hold pointers into mSlices, so from here until generateSegments has run they
   // must not be used.
   mSlices.clear();

   const U32 count = mNodes.size();
   for (U32 k = 1; k < count; ++k)
   {
      const F32 t0 = spline.getTime(k - 1), t1 = spline.getTime(k);
      const F32 length = spline.getLength(t0, t1);
      // Rounding up keeps the average spacing at or below mMetersPerSegment: a span of 25 m at 10
      // m gives ceil(2.5) = 3 steps. The steps are equal in spline time, so the distances between
      // slices can differ a little.
      U32 n = U32(std::ceil(length / mMetersPerSegment));
      if (n < 1)
         n = 1;
      const F32 step = (t1 - t0) / F32(n);
      // A span leaves out its end point because the next span starts there; the final span has no
      // successor and adds it. Spans of 25 m and 18 m at 10 m give 3 + (2 + 1) = 6 slices, with no
      // duplicate at the middle node.
      const U32 samples = k == count - 1 ? n + 1 : n;
      for (U32 j = 0; j < samples; ++j)
      {
         const RiverSplineNode at = spline.evaluate(t0 + F32(j) * step);
         RiverSlice slice;
         slice.p1 = at.position;
         slice.width = at.width;
         slice.depth = at.depth;
         slice.normal = at.normal;
         slice.normal.normalize();
         slice.uvec.set(0.0f, 0.0f, 1.0f);
         // The node at the start of the span. The slice lying on the final node therefore carries
         // the index of the node before it.
         slice.parentNode = S32(k - 1);
         mSlices.push_back(slice);
      }
   }

   const U32 sliceCount = mSlices.size();
   for (U32 i = 0; i < sliceCount; ++i)
   {
      RiverSlice& slice = mSlices[i];
      // The direction points to the next centre, which is why all centres are sampled before this
      // pass. The last slice has no next one and reuses the direction just computed for its
      // predecessor.
      if (i + 1 < sliceCount)
      {
         slice.fvec = mSlices[i + 1].p1 - slice.p1;
         slice.fvec.normalize();
      }
      else
         slice.fvec = mSlices[i - 1].fvec;
      // An interpolated normal need not be perpendicular to the direction of flow. The cross
      // products build a square frame around fvec: right from the normal, up from right and
      // forward, then right again from the corrected up. slice.normal itself stays as
      // interpolated.
      slice.rvec = mCross(slice.fvec, slice.normal);
      slice.rvec.normalize();
      slice.uvec = mCross(slice.rvec, slice.fvec);
      slice.uvec.normalize();
      slice.rvec = mCross(slice.fvec, slice.uvec);
      slice.rvec.normalize();

      const Point3F half = slice.rvec * (slice.width * 0.5f);
      slice.p0 = slice.p1 - half;
      slice.p2 = slice.p1 + half;
      // Depth is measured along the slice's own up axis rather than world z, so the bottom tilts
      // with the surface.
      slice.pb0 = slice.p0 - slice.uvec * slice.depth;
      slice.pb2 = slice.p2 - slice.uvec * slice.depth;
   }

   // Seeded with a real point, because starting from a default box could pull the origin into the
   // bounds.
   Box3F box(mSlices[0].p0, mSlices[0].p0);
   for (const RiverSlice& slice : mSlices)
      for (const Point3F& p : {slice.p0, slice.p2, slice.pb0, slice.pb2})
         box.extend(p);
   mWorldBox = box;
   resetObjectBox();

   generateSegments();
}

// Makes one segment for each pair of neighbouring slices, so n slices give n - 1 segments. Each
// segment points into mSlices; resizing that vector calls for running this again.
void River::generateSegments()
{
   mSegments.clear();
   for (U32 i = 0; i + 1 < mSlices.size(); ++i)
   {
      RiverSegment segment;
      segment.slice0 = &mSlices[i];
      segment.slice1 = &mSlices[i + 1];

      Point3F corners[8];
      Point3F centre(0.0f, 0.0f, 0.0f);
      for (U32 c = 0; c < 8; ++c)
      {
         corners[c] = segment.corner(c);
         centre += corners[c];
      }
      // The mean of the eight corners serves as the inner reference point for orienting the
      // planes.
      centre *= 1.0f / 8.0f;

      // Three corners of each face: left, right, start, end, surface, bottom.
      static const U8 Faces[6][3] = {{0, 4, 2}, {1, 5, 3}, {0, 1, 2}, {4, 5, 6}, {0, 4, 1}, {2, 6, 3}};
      for (U32 p = 0; p < 6; ++p)
      {
         PlaneF plane(corners[Faces[p][0]], corners[Faces[p][1]], corners[Faces[p][2]]);
         // The corner order in Faces does not settle which way a plane faces. Negating all four
         // coefficients keeps the same plane but turns it towards the centre, which containsPoint
         // and getSurfaceNormal depend on.
         if (plane.distToPlane(centre) < 0.0f)
            plane.set(-plane.x, -plane.y, -plane.z, -plane.d);
         segment.planes[p] = plane;
      }
      segment.worldBox = Box3F(corners[0], corners[0]);
      for (const Point3F& corner : corners)
         segment.worldBox.extend(corner);
      mSegments.push_back(segment);
   }
   generateSimpleMesh();
}

// Fixes the subdivision counts that makeDetailedMesh uses later, then fills the static mesh of two
// vertices per slice. The counts are set before the device check, so they exist without a graphics
// device too.
void River::generateSimpleMesh()
{
   F32 maxWidth = 0.1f;
   for (const RiverNode& node : mNodes)
      maxWidth = std::max(maxWidth, node.width);
   // One column count, taken from the widest node, serves the whole river, so neighbouring
   // segments have matching vertices along their shared edge. A width of 12 m at 2.5 m gives
   // ceil(4.8) = 5. The 0.1 floor on maxWidth keeps it at one or more.
   mColumnCount = U32(std::ceil(maxWidth / mSubdivideLength));

   mHighVertCount = 0;
   mHighTriangleCount = 0;
   for (RiverSegment& segment : mSegments)
   {
      const F32 length = (segment.slice1->p1 - segment.slice0->p1).len();
      U32 rows = 1;
      if (length > mSubdivideLength)
      {
         // The two loops correct any rounding in the division, leaving the smallest count of at
         // least 2 whose rows are no longer than mSubdivideLength. For 6 m at 2.5 m that is 3,
         // since 2 rows would be 3 m each.
         rows = std::max<U32>(2, U32(std::ceil(length / mSubdivideLength)));
         while (rows > 2 && length / F32(rows - 1) <= mSubdivideLength)
            --rows;
         while (length / F32(rows) > mSubdivideLength)
            ++rows;
      }
      segment.rows = rows;
      segment.columns = mColumnCount;
      // Vertices sit on the grid lines, hence one more than the cells each way: 5 columns and 3
      // rows give 6 * 4 = 24 vertices and 30 triangles.
      segment.vertCount = (segment.columns + 1) * (segment.rows + 1);
      segment.triangleCount = 2 * segment.rows * segment.columns;
      mHighVertCount += segment.vertCount;
      mHighTriangleCount += segment.triangleCount;
   }

   mLowVertCount = mSlices.size() * 2;
   mLowTriangleCount = mSegments.size() * 2;

   GFXDevice* device = GFX;
   if (!device || mSlices.empty())
      return;

   mVB[Low].set(device, mLowVertCount, GFXWaterVertex::getLayout(), sizeof(GFXWaterVertex), GFXBufferTypeStatic);
   if (auto* v = mVB[Low].isNull() ? nullptr : static_cast<GFXWaterVertex*>(mVB[Low]->lock(0, mLowVertCount)))
   {
      F32 distance = 0.0f;
      for (U32 i = 0; i < mSlices.size(); ++i)
      {
         RiverSlice& slice = mSlices[i];
         if (i > 0)
            distance += (slice.p1 - mSlices[i - 1].p1).len();
         // makeDetailedMesh interpolates this value, so both meshes carry the same running
         // distance at a slice.
         slice.texCoordV = distance;
         // Default vertices, so that the colour is the vertex's white rather than whatever the buffer held.
         GFXWaterVertex left, right;
         left.point = slice.p0;
         left.normal = slice.normal;
         left.undulateData.set(-0.5f * slice.width, distance);
         right.point = slice.p2;
         right.normal = slice.normal;
         right.undulateData.set(0.5f * slice.width, distance);
         v[i * 2] = left;
         v[i * 2 + 1] = right;
      }
      mVB[Low]->unlock();
   }

   const U32 indexCount = mSegments.size() * 6;
   if (indexCount == 0)
      return;
   mPB[Low].set(device, indexCount, 0, GFXBufferTypeStatic, "River simple mesh");
   if (U16* idx = mPB[Low].isNull() ? nullptr : mPB[Low]->lock(0, indexCount))
   {
      for (U32 i = 0; i < mSegments.size(); ++i)
      {
         const U32 base = i * 2;
         *idx++ = U16(base);
         *idx++ = U16(base + 2);
         *idx++ = U16(base + 3);
         *idx++ = U16(base);
         *idx++ = U16(base + 3);
         *idx++ = U16(base + 1);
      }
      mPB[Low]->unlock();
   }
}

// Splits the segments into alternating runs of near and far ones, preserving river order. With
// segments 0 and 1 near and 2 to 4 far, the result is a high batch 0-1 and a low batch 2-4; both
// end indices are inclusive.
void River::makeRenderBatches(const Point3F& cameraPos)
{
   mHighVertBatches.clear();
   mLowVertBatches.clear();
   if (mSegments.empty())
      return;
   const F32 lodSq = mLowLODDistance * mLowLODDistance;
   // Measures to the two triangles of the surface rather than to the centre line, so a wide or
   // long segment counts as near when any part of its surface is. The result is compared with the
   // squared LOD distance.
   auto isNear = [&](const RiverSegment& segment) {
      const RiverSlice& a = *segment.slice0;
      const RiverSlice& b = *segment.slice1;
      const F32 d0 = MathUtils::mTriangleDistance(a.p0, b.p0, b.p2, cameraPos);
      const F32 d1 = MathUtils::mTriangleDistance(a.p0, b.p2, a.p2, cameraPos);
      return std::min(d0, d1) < lodSq;
   };

   RiverRenderBatch batch;
   bool batchNear = isNear(mSegments[0]);
   batch.startSegmentIdx = 0;
   for (U32 i = 1; i <= mSegments.size(); ++i)
   {
      const bool last = i == mSegments.size();
      // The loop runs one step past the last segment to close the open batch; reusing batchNear
      // there avoids reading beyond the vector.
      const bool near = last ? batchNear : isNear(mSegments[i]);
      if (last || near != batchNear)
      {
         batch.endSegmentIdx = i - 1;
         (batchNear ? mHighVertBatches : mLowVertBatches).push_back(batch);
         batch = RiverRenderBatch();
         batch.startSegmentIdx = i;
         batchNear = near;
      }
   }
}

// Fills the volatile buffers for the high batches and writes each batch's vertex and index ranges,
// which innerRender needs for drawing. It must follow makeRenderBatches, and vertices come before
// indices because the indices use each segment's startVert.
void River::makeDetailedMesh()
{
   U32 vertTotal = 0, triTotal = 0;
   for (const RiverRenderBatch& batch : mHighVertBatches)
      for (U32 i = batch.startSegmentIdx; i <= batch.endSegmentIdx; ++i)
      {
         vertTotal += mSegments[i].vertCount;
         triTotal += mSegments[i].triangleCount;
      }
   GFXDevice* device = GFX;
   // The limits are 16384 vertices, well within the 16-bit indices, and 32768 indices, or 10922
   // whole triangles. Past either one both buffers are released, and innerRender tests them for
   // null.
   if (!device || vertTotal > MaxDetailedVerts || triTotal * 3 > MaxDetailedIndices || vertTotal == 0)
   {
      mVB[High] = nullptr;
      mPB[High] = nullptr;
      return;
   }

   mVB[High].set(device, vertTotal, GFXWaterVertex::getLayout(), sizeof(GFXWaterVertex), GFXBufferTypeVolatile);
   GFXWaterVertex* v = mVB[High].isNull() ? nullptr : static_cast<GFXWaterVertex*>(mVB[High]->lock(0, vertTotal));
   if (!v)
      return;
   U32 vertex = 0;
   for (RiverRenderBatch& batch : mHighVertBatches)
   {
      batch.startVert = vertex;
      for (U32 i = batch.startSegmentIdx; i <= batch.endSegmentIdx; ++i)
      {
         RiverSegment& segment = mSegments[i];
         const RiverSlice& a = *segment.slice0;
         const RiverSlice& b = *segment.slice1;
         const Point3F up = segment.getSurfaceNormal();
         const Point3F previousUp = i > batch.startSegmentIdx ? mSegments[i - 1].getSurfaceNormal() : up;
         segment.startVert = vertex;
         for (U32 r = 0; r <= segment.rows; ++r)
         {
            const F32 q = F32(r) / F32(segment.rows);
            for (U32 c = 0; c <= segment.columns; ++c)
            {
               const F32 s = segment.columns ? F32(c) / F32(segment.columns) : 0.0f;
               const Point3F near = a.p0 + (a.p2 - a.p0) * s;
               const Point3F far = b.p0 + (b.p2 - b.p0) * s;
               const F32 width = a.width * (1.0f - q) + b.width * q;
               GFXWaterVertex out;
               out.point = near + (far - near) * q;
               // The first row lies on the previous segment's last row, so it takes that segment's
               // normal and the shading matches at the joint. The first segment of a batch uses
               // its own.
               out.normal = r == 0 ? previousUp : up;
               // The same layout as the simple mesh: metres from the centre line, then distance
               // along the river. At the edges s is 0 or 1, giving minus or plus half the width.
               out.undulateData.set((s - 0.5f) * width, a.texCoordV + (b.texCoordV - a.texCoordV) * q);
               v[vertex++] = out;
            }
         }
         // endVert names the last vertex itself, while endIndex below is one past the last index.
         segment.endVert = vertex - 1;
      }
      batch.totalVerts = vertex - batch.startVert;
   }
   mVB[High]->unlock();

   const U32 indexTotal = triTotal * 3;
   mPB[High].set(device, indexTotal, 0, GFXBufferTypeVolatile, "River detailed mesh");
   U16* idx = mPB[High].isNull() ? nullptr : mPB[High]->lock(0, indexTotal);
   if (!idx)
      return;
   U32 index = 0;
   for (RiverRenderBatch& batch : mHighVertBatches)
   {
      batch.startIndex = index;
      batch.totalTriangles = 0;
      for (U32 i = batch.startSegmentIdx; i <= batch.endSegmentIdx; ++i)
      {
         RiverSegment& segment = mSegments[i];
         const U32 m = segment.columns + 1;
         segment.startIndex = index;
         for (U32 r = 0; r < segment.rows; ++r)
            for (U32 c = 0; c < segment.columns; ++c)
            {
               // m is the vertex count of a row, so k + m is the same column one row on. With m =
               // 6, row 1, column 2 and startVert 0, k is 8 and the triangles are 8, 14, 15 and 8,
               // 15, 9. Indices count from the start of the buffer, not of the batch.
               const U32 k = c + m * r + segment.startVert;
               idx[index++] = U16(k);
               idx[index++] = U16(k + m);
               idx[index++] = U16(k + m + 1);
               idx[index++] = U16(k);
               idx[index++] = U16(k + m + 1);
               idx[index++] = U16(k + 1);
            }
         segment.endIndex = index;
         batch.totalTriangles += segment.triangleCount;
      }
      batch.totalIndices = index - batch.startIndex;
   }
   mPB[High]->unlock();
}

//-----------------------------------------------------------------------------
// Drawing

void River::setupSceneGraphData(SceneDrawData& sgData, SceneState* state)
{
   // The vertices are already in world space, hence the identity as object transform.
   fillSceneGraphData(sgData, state, MatrixF(true), Con::getBoolVariable("$gfx::wireframe", false) || smWireframe);
}

void River::setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& h)
{
   // Ties the undulation limit to the distance at which makeRenderBatches switches to the simple
   // mesh.
   mUndulateMaxDist = mLowLODDistance;
   Parent::setShaderParams(state, mat, h);
   MaterialParameters* params = mat ? mat->getMaterialParameters() : nullptr;
   if (!params)
      return;
   params->set(h.gridElementSizeSC, 1.0f);
   params->set(h.modelMatSC, MatrixF(true), GFXSCT_Float4x4);
   params->set(h.baseColorSC, getBaseColorF());
   // x is the water height; w is 0 while the plane reflector is enabled and 1 otherwise.
   params->set(h.reflectParamsSC, Point4F(mWaterPos.z, 0.0f, 1000.0f, mPlaneReflector.isEnabled() ? 0.0f : 1.0f));
   params->set(h.reflectNormalSC, mPlaneReflector.refplane.getNormal());
}

// Draws in a fixed order: choose the material, set its parameters, sort segments into batches,
// build the near mesh once, then draw both meshes in each material pass. Both exits after the
// debug event opens must close it.
void River::innerRender(SceneState* state)
{
   GFXDevice* device = GFX;
   if (!device || !state)
      return;
   device->enterDebugEvent(ColorI(255, 0, 0), "River_innerRender");
   SceneDrawData sgData;
   setupSceneGraphData(sgData, state);
   const U32 index = getMaterialIndex(state->getCameraPosition());
   if (!initMaterial(S32(index)))
   {
      device->leaveDebugEvent();
      return;
   }
   {
      // The enclosing block limits the lifetime of this object, so its destructor runs before the
      // debug event is closed.
      const EnvironmentRender::SavedMatrices saved(device);
      BaseMatInstance* mat = mMatInstances[index];
      const WaterMatParams& handles = mMatParamHandles[index];
      setShaderParams(state, mat, handles);
      makeRenderBatches(state->getCameraPosition());

      if (smShowRiver && (!mHighVertBatches.empty() || !mLowVertBatches.empty()))
      {
         if (!mHighVertBatches.empty())
            makeDetailedMesh();
         mMatrixSet->restoreSceneViewProjection();
         mMatrixSet->setWorld(MatrixF(true));
         while (mat->setupPass(state, sgData))
         {
            mat->setSceneInfo(state, sgData);
            mat->setTransforms(*mMatrixSet, state);
            setCustomTextures(S32(index), mat->getCurPass(), handles);
            if (!mVB[Low].isNull() && !mPB[Low].isNull())
            {
               device->setVertexBuffer(mVB[Low]);
               device->setPrimitiveBuffer(mPB[Low]);
               for (const RiverRenderBatch& batch : mLowVertBatches)
               {
                  const U32 d = batch.startSegmentIdx, c = batch.endSegmentIdx;
                  // Segments d to c touch slices d to c + 1, with two vertices per slice and six
                  // indices per segment. For d = 2 and c = 4 that is 8 vertices from vertex 4, and
                  // 6 triangles from index 12.
                  device->drawIndexedPrimitive(GFXTriangleList, 0, 2 * d, 2 * (c - d) + 4, 6 * d, 2 * (c - d + 1));
               }
            }
            if (!mVB[High].isNull() && !mPB[High].isNull() && !mVB[Low].isNull())
            {
               device->setVertexBuffer(mVB[High]);
               device->setPrimitiveBuffer(mPB[High]);
               // The indices already include each segment's startVert, so the base vertex stays 0
               // and batch.startVert only marks the range in use.
               for (const RiverRenderBatch& batch : mHighVertBatches)
                  device->drawIndexedPrimitive(GFXTriangleList, 0, batch.startVert, batch.totalVerts,
                                               batch.startIndex, batch.totalTriangles);
            }
         }
      }
   }
   device->leaveDebugEvent();
}
