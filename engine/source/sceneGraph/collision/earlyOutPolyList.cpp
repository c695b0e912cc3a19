// EarlyOutPolyList: the clipped list's tests, stopping at the first hit.
#include "sceneGraph/collision/earlyOutPolyList.h"

#include "platform/platformAssert.h"

// Tests points and polygons against the clip planes until something hits, then ignores further
// geometry. A point with an empty outside mask sets mEarlyOut at once; otherwise end closes the
// open polygon against the planes and sets it if that succeeds. Points must be added before the
// polygon that uses them, because vertex checks each index against the points held. The hit lasts
// until clear.
EarlyOutPolyList::EarlyOutPolyList()
{
   mIndices.reserve(100);
}

U32 EarlyOutPolyList::addPoint(const Point3F& point)
{
   // After a hit the returned 0 names no new vertex. Callers may still pass it on, because vertex
   // ignores every index by then.
   if (mEarlyOut)
      return 0;
   Vertex v;
   v.point = toListSpace(point);
   v.outsideMask = PolyClip::outsideMask(mClipPlanes, v.point);
   mVertices.push_back(v);
   if (v.outsideMask == 0)
      mEarlyOut = true;
   return mVertices.size() - 1;
}

U32 EarlyOutPolyList::addPlane(const PlaneF& plane)
{
   // There is no hit test here, so plane indices handed out after a hit still resolve through
   // planeAt.
   return addMappedPlane(mPlaneTable, plane);
}

void EarlyOutPolyList::begin(BaseMatInstance* material, U32 surfaceKey)
{
   if (mEarlyOut)
      return;
   Polygon poly;
   poly.object = mCurrentObject;
   poly.material = material;
   poly.vertexStart = mIndices.size();
   poly.surfaceKey = surfaceKey;
   mPolygons.push_back(poly);
   mOpenPolygonBad = false;
}

void EarlyOutPolyList::plane(U32 planeIndex)
{
   if (mEarlyOut || mPolygons.empty())
      return;
   if (const PlaneF* entry = tableEntry(mPlaneTable, planeIndex))
      mPolygons.last().plane = *entry;
   else
      mOpenPolygonBad = true;
}

void EarlyOutPolyList::plane(const PlaneF& plane)
{
   if (!mEarlyOut && !mPolygons.empty())
      mPlaneMapper.transform(plane, mPolygons.last().plane);
}

void EarlyOutPolyList::plane(U32 v1, U32 v2, U32 v3)
{
   if (mEarlyOut || mPolygons.empty())
      return;
   if (!planeThrough(mPolygons.last().plane, mVertices.size(), v1, v2, v3,
                     [this](U32 v) { return mVertices[v].point; }))
      mOpenPolygonBad = true;
}

void EarlyOutPolyList::vertex(U32 vertexIndex)
{
   if (mEarlyOut)
      return;
   if (checkIndex(vertexIndex, mVertices.size(), "vertex"))
      mIndices.push_back(vertexIndex);
   else
      mOpenPolygonBad = true;
}

void EarlyOutPolyList::end()
{
   if (mEarlyOut)
      return;
   AssertISV(!mPolygons.empty(), "EarlyOutPolyList: end without begin");
   if (mPolygons.empty())
      return;
   if (PolyClip::closePolygon(mPolygons, mVertices, mIndices, mClipPlanes, mRejectNormal, mOpenPolygonBad))
      mEarlyOut = true;
   mOpenPolygonBad = false;
}

const PlaneF* EarlyOutPolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlaneTable, planeIndex);
}

void EarlyOutPolyList::clear()
{
   mPolygons.clear();
   mVertices.clear();
   mIndices.clear();
   mPlaneTable.clear();
   // Forgetting the hit is what lets addPoint and begin take geometry again. mRejectNormal is
   // kept, like the clip planes.
   mEarlyOut = false;
   mOpenPolygonBad = false;
}
