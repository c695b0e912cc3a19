// ClippedPolyList: clipping at end, vertex normals, unused-vertex removal and triangulation.
#include "sceneGraph/collision/clippedPolyList.h"

#include "platform/platformAssert.h"
#include "platform/profiler.h"

// Gathers polygons in list space, clips them as they are closed and reworks the result into
// renderable geometry. Points are transformed and marked against the clip planes on arrival, begin
// opens a polygon as the last entry of mPolygons, and end passes that entry to PolyClip. One
// polygon can be open at a time, because each owns one unbroken run of mIndices. The normal,
// culling and triangle steps then work on the finished arrays.
bool ClippedPolyList::markClippable = true;

ClippedPolyList::ClippedPolyList()
{
   mIndices.reserve(128);
}

U32 ClippedPolyList::addPoint(const Point3F& point)
{
   Vertex v;
   v.point = toListSpace(point);
   // The mask is taken once, so vertices already added do not notice a later change of
   // mClipPlanes.
   v.outsideMask = PolyClip::outsideMask(mClipPlanes, v.point);
   mVertices.push_back(v);
   return mVertices.size() - 1;
}

U32 ClippedPolyList::addPlane(const PlaneF& plane)
{
   return addMappedPlane(mPlaneTable, plane);
}

void ClippedPolyList::begin(BaseMatInstance* material, U32 surfaceKey)
{
   Polygon poly;
   poly.object = mCurrentObject;
   poly.material = material;
   poly.vertexStart = mIndices.size();
   poly.surfaceKey = surfaceKey;
   poly.flags = markClippable ? U32(Clippable) : 0u;
   mPolygons.push_back(poly);
   mOpenPolygonBad = false;
}

void ClippedPolyList::plane(U32 planeIndex)
{
   if (mPolygons.empty())
      return;
   // The entry was carried into list space by addPlane, so it is copied without mapping; the
   // object-space overload has to map.
   if (const PlaneF* entry = tableEntry(mPlaneTable, planeIndex))
      mPolygons.last().plane = *entry;
   else
      mOpenPolygonBad = true;
}

void ClippedPolyList::plane(const PlaneF& plane)
{
   if (!mPolygons.empty())
      mPlaneMapper.transform(plane, mPolygons.last().plane);
}

void ClippedPolyList::plane(U32 v1, U32 v2, U32 v3)
{
   if (mPolygons.empty())
      return;
   // The stored points are already in list space, and so is the plane built from them.
   if (!planeThrough(mPolygons.last().plane, mVertices.size(), v1, v2, v3,
                     [this](U32 v) { return mVertices[v].point; }))
      mOpenPolygonBad = true;
}

void ClippedPolyList::vertex(U32 vertexIndex)
{
   if (!checkIndex(vertexIndex, mVertices.size(), "vertex"))
   {
      // The bad index is not stored, but the polygon stays open and later calls for it are still
      // accepted; the flag carries the failure to end.
      mOpenPolygonBad = true;
      return;
   }
   mIndices.push_back(vertexIndex);
}

void ClippedPolyList::end()
{
   AssertISV(!mPolygons.empty(), "ClippedPolyList: end without begin");
   if (mPolygons.empty())
      return;
   // Vertex masks refer to clip planes by bit, so mClipPlanes must still hold the same planes in
   // the same order as when the points were added.
   PolyClip::closePolygon(mPolygons, mVertices, mIndices, mClipPlanes, mRejectNormal, mOpenPolygonBad);
   mOpenPolygonBad = false;
}

const PlaneF* ClippedPolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlaneTable, planeIndex);
}

// The transforms, current object and interest normal also stay as they were; resetTransforms is
// what changes those.
void ClippedPolyList::clear()
{
   mPolygons.clear();
   mVertices.clear();
   mIndices.clear();
   mNormals.clear();
   mPlaneTable.clear();
   mOpenPolygonBad = false;
}

void ClippedPolyList::generateNormals()
{
   PROFILE_SCOPE(ClippedPolyList_GenerateNormals);
   const U32 vertexCount = mVertices.size();
   mNormals.setSize(vertexCount);
   Vector<U32> terms;
   terms.setSize(vertexCount);
   for (U32 v = 0; v < vertexCount; ++v)
   {
      mNormals[v].zero();
      terms[v] = 0;
   }
   // Each index position counts once, for the polygon whose run holds it.
   for (const Polygon& poly : mPolygons)
      for (U32 k = poly.vertexStart; k < poly.vertexStart + poly.vertexCount; ++k)
      {
         const U32 v = mIndices[k];
         // A vertex shared by polygons facing (0, 0, 1) and (1, 0, 0) ends as (0.5, 0, 0.5), about
         // 0.71 long. After triangulate a quad's first corner is in two triangles and counts
         // twice, so the order of the two calls changes the weights.
         mNormals[v] += poly.plane.getNormal();
         terms[v]++;
      }
   for (U32 v = 0; v < vertexCount; ++v)
      if (terms[v] != 0)
         mNormals[v] /= F32(terms[v]);
}

void ClippedPolyList::cullUnusedVerts()
{
   PROFILE_SCOPE(ClippedPolyList_CullUnusedVerts);
   const U32 vertexCount = mVertices.size();
   Vector<bool> used;
   used.setSize(vertexCount);
   for (U32 v = 0; v < vertexCount; ++v)
      used[v] = false;
   for (U32 index : mIndices)
      used[index] = true;

   // New position of each kept vertex, order unchanged.
   Vector<U32> remap;
   remap.setSize(vertexCount);
   // With vertices 0, 2 and 3 of four in use, the new positions are 0, 1 and 2. kept never passes
   // v, so moving down in place cannot overwrite a vertex still to be read.
   U32 kept = 0;
   for (U32 v = 0; v < vertexCount; ++v)
      if (used[v])
      {
         remap[v] = kept;
         if (kept != v)
            mVertices[kept] = mVertices[v];
         kept++;
      }
   mVertices.setSize(kept);
   // Normals are moved only when there is one per vertex, which is how generateNormals leaves
   // them; the old count is compared because mVertices has already shrunk.
   if (mNormals.size() == vertexCount)
   {
      for (U32 v = 0; v < vertexCount; ++v)
         if (used[v])
            mNormals[remap[v]] = mNormals[v];
      mNormals.setSize(kept);
   }
   for (U32& index : mIndices)
      index = remap[index];
}

void ClippedPolyList::triangulate()
{
   PROFILE_SCOPE(ClippedPolyList_Triangulate);
   Vector<Polygon> polys;
   Vector<U32> indices;
   polys.reserve(mPolygons.size());
   indices.reserve(mIndices.size());
   for (const Polygon& poly : mPolygons)
   {
      if (poly.vertexCount < 3)
         continue;
      const U32 s = poly.vertexStart;
      // A run of n corners gives n - 2 triangles: five corners give (0, 1, 2), (0, 2, 3) and (0,
      // 3, 4). The fan covers the polygon exactly when it is convex.
      for (U32 k = 0; k + 2 < poly.vertexCount; ++k)
      {
         // The copy carries plane, object, material, key and flags over to each triangle.
         Polygon tri = poly;
         tri.vertexStart = indices.size();
         tri.vertexCount = 3;
         indices.push_back(mIndices[s]);
         indices.push_back(mIndices[s + k + 1]);
         indices.push_back(mIndices[s + k + 2]);
         polys.push_back(tri);
      }
   }
   // New arrays are needed because runs grow, a quad's 4 indices becoming 6. Vertices and their
   // normals are not moved, so the index values stay valid.
   mPolygons = std::move(polys);
   mIndices = std::move(indices);
}
