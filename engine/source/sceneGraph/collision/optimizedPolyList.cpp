// OptimizedPolyList: the sharing rules behind an indexed export mesh.
#include "sceneGraph/collision/optimizedPolyList.h"

#include "materials/baseMatInstance.h"
#include "math/mMathFn.h"
#include "platform/platformAssert.h"

namespace
{
   // Applied to each value as it is inserted; whole vertices are then compared by index, without a
   // tolerance.
   constexpr F32 kWeldTolerance = 0.0001f;

   /// The index of the first entry `same` accepts, or of the value appended.
   template <class T, class Same>
   U32 shareOrAppend(Vector<T>& entries, const T& value, Same same)
   {
      // The stored entry is never adjusted towards later values, so the result depends on
      // insertion order. This is a linear search, and its cost grows with the table.
      for (U32 i = 0; i < entries.size(); ++i)
         if (same(entries[i], value))
            return i;
      entries.push_back(value);
      return entries.size() - 1;
   }

   bool samePoint(const Point3F& a, const Point3F& b)
   {
      return a.equal(b, kWeldTolerance);
   }

   // Closeness does not chain: after u = 0 is stored, 0.00008 shares it, but 0.00016 is compared
   // with 0 rather than 0.00008 and becomes a new entry.
   bool sameUV(const Point2F& a, const Point2F& b)
   {
      return mFabs(a.x - b.x) < kWeldTolerance && mFabs(a.y - b.y) < kWeldTolerance;
   }
}

OptimizedPolyList::OptimizedPolyList()
{
   mIndices.reserve(100);
   resetTransforms();
}

U32 OptimizedPolyList::insertPoint(const Point3F& point)
{
   // The point is mapped before the search, so equal corners of objects with different transforms
   // can meet in one entry.
   return shareOrAppend(mPoints, toListSpace(point), samePoint);
}

U32 OptimizedPolyList::insertNormal(const Point3F& normal)
{
   return shareOrAppend(mNormals, normal, samePoint);
}

U32 OptimizedPolyList::insertUV0(const Point2F& uv)
{
   return shareOrAppend(mUV0s, uv, sameUV);
}

U32 OptimizedPolyList::insertUV1(const Point2F& uv)
{
   return shareOrAppend(mUV1s, uv, sameUV);
}

// Takes a plane already in list space; insertPlane maps first, while the three-vertex plane call
// must not map again. Facing counts: normal (0, 0, 1) with d -5 and normal (0, 0, -1) with d 5
// stay two entries.
U32 OptimizedPolyList::sharePlane(const PlaneF& plane)
{
   return shareOrAppend(mPlanes, plane,
                        [](const PlaneF& a, const PlaneF& b)
                        { return samePoint(a.getNormal(), b.getNormal()) && mFabs(a.d - b.d) < kWeldTolerance; });
}

U32 OptimizedPolyList::insertPlane(const PlaneF& plane)
{
   PlaneF mapped;
   mPlaneMapper.transform(plane, mapped);
   return sharePlane(mapped);
}

U32 OptimizedPolyList::insertMaterial(BaseMatInstance* material)
{
   return shareOrAppend(mMaterials, material,
                        [](BaseMatInstance* a, BaseMatInstance* b)
                        {
                           // The table keeps the first instance, so a polygon begun with another
                           // instance of the same Material refers to that first one. Null is
                           // accepted and shares an entry with null.
                           Material* first = a ? a->getMaterial() : nullptr;
                           Material* second = b ? b->getMaterial() : nullptr;
                           return first && second ? first == second : a == b;
                        });
}

U32 OptimizedPolyList::insertVertex(const Point3F& point, const Point3F& normal, const Point2F& uv0, const Point2F& uv1)
{
   // A corner used with two normals gives two keys with the same point index, for example 0, 0, 0,
   // 0 and 0, 1, 0, 0. The index returned is that of the key, which is what mIndices stores.
   VertexKey key;
   key.point = insertPoint(point);
   key.normal = insertNormal(normal);
   key.uv0 = insertUV0(uv0);
   key.uv1 = insertUV1(uv1);
   return shareOrAppend(mVertexKeys, key, [](const VertexKey& a, const VertexKey& b) { return a == b; });
}

U32 OptimizedPolyList::addPoint(const Point3F& point)
{
   return insertVertex(point, Point3F(0.0f, 0.0f, 1.0f), Point2F(0.0f, 0.0f), Point2F(0.0f, 0.0f));
}

U32 OptimizedPolyList::addPlane(const PlaneF& plane)
{
   return insertPlane(plane);
}

void OptimizedPolyList::begin(BaseMatInstance* material, U32 surfaceKey)
{
   Polygon poly;
   poly.materialIndex = insertMaterial(material);
   // The polygon's corners start here, so begin has to come before its vertex calls.
   poly.vertexStart = mIndices.size();
   poly.surfaceKey = surfaceKey;
   poly.object = mCurrentObject;
   mPolygons.push_back(poly);
   mOpenPolygonBad = false;
}

void OptimizedPolyList::begin(BaseMatInstance* material, U32 surfaceKey, U32 type)
{
   begin(material, surfaceKey);
   mPolygons.last().type = type;
}

void OptimizedPolyList::plane(U32 planeIndex)
{
   if (mPolygons.empty())
      return;
   // An unknown index leaves planeIndex as it was and marks the polygon bad; end passes that mark
   // on to closeAsGiven.
   if (tableEntry(mPlanes, planeIndex))
      mPolygons.last().planeIndex = S32(planeIndex);
   else
      mOpenPolygonBad = true;
}

void OptimizedPolyList::plane(const PlaneF& plane)
{
   // Goes through addPlane, so the plane is carried into list space and may share an earlier
   // entry.
   if (!mPolygons.empty())
      mPolygons.last().planeIndex = S32(addPlane(plane));
}

void OptimizedPolyList::plane(U32 v1, U32 v2, U32 v3)
{
   if (mPolygons.empty())
      return;
   // The indices name vertex keys; several keys may share one point, so the points are found through
   // the keys. They are already in list space.
   PlaneF through;
   if (!planeThrough(through, mVertexKeys.size(), v1, v2, v3, [this](U32 v) { return mPoints[mVertexKeys[v].point]; }))
   {
      mOpenPolygonBad = true;
      return;
   }
   mPolygons.last().planeIndex = S32(sharePlane(through));
}

void OptimizedPolyList::vertex(U32 vertexIndex)
{
   // The index must name an existing vertex key, not an entry of mPoints. A refused corner is not
   // stored, and the mark tells end that the polygon is incomplete.
   if (checkIndex(vertexIndex, mVertexKeys.size(), "vertex"))
      mIndices.push_back(vertexIndex);
   else
      mOpenPolygonBad = true;
}

void OptimizedPolyList::vertex(const Point3F& point, const Point3F& normal, const Point2F& uv0, const Point2F& uv1)
{
   // insertVertex answers a key that exists, so no index check is needed.
   mIndices.push_back(insertVertex(point, normal, uv0, uv1));
}

void OptimizedPolyList::end()
{
   closeAsGiven(mPolygons, mIndices, mOpenPolygonBad, "OptimizedPolyList");
}

const PlaneF* OptimizedPolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlanes, planeIndex);
}
