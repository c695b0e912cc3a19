// Interior hulls as collision convexes: support points, local features and polygon lists.
#include "interior/interiorConvex.h"

#include "gfx/frameAllocator.h"
#include "interior/interior.h"
#include "math/mMathRoutines.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/sceneObject.h"

struct InteriorConvex::HullView
{
   const Interior::Hull& hull;
   const Vector<Point3F>& points;
   const Vector<U32>& hullPoints;
   const Vector<U32>& emitOffsets;
   const Vector<U8>& emitBytes;
   const Vector<U16>& polyPlaneRefs;
   const Vector<U32>& polyPointRefs;
   const Vector<U8>& polyBytes;

   const Point3F& point(U32 k) const { return points[hullPoints[hull.pointStart + k]]; }
};

InteriorConvex::HullView InteriorConvex::view() const
{
   const Interior& i = *interior;
   if (hullId >= 0)
      return {i.hulls[hullId], i.points, i.hullPoints, i.hullEmitOffsets, i.hullEmitBytes,
              i.polyListPlaneRefs, i.polyListPointRefs, i.polyListBytes};
   return {i.vehicleHulls[~hullId], i.vehiclePoints, i.vehicleHullPoints, i.vehicleHullEmitOffsets,
           i.vehicleHullEmitBytes, i.vehiclePolyListPlaneRefs, i.vehiclePolyListPointRefs, i.vehiclePolyListBytes};
}

Box3F InteriorConvex::getBoundingBox(const MatrixF& matrix, const Point3F& scale) const
{
   Box3F scaled = box;
   scaled.minExtents.convolve(scale);
   scaled.maxExtents.convolve(scale);
   matrix.mul(scaled);
   return scaled;
}

Box3F InteriorConvex::getBoundingBox() const
{
   return getBoundingBox(getTransform(), getScale());
}

U32 InteriorConvex::supportIndex(const VectorF& direction) const
{
   const HullView hull = view();
   const U32 count = hull.hull.pointCount;
   FrameTemp<F32> dots(count);
   // Point indices were checked against the points, which a file cannot hold 2^31 of.
   gMathRoutines.dotBatchIndexed(direction, hull.points.address(), count, sizeof(Point3F),
                                 reinterpret_cast<const S32*>(hull.hullPoints.address() + hull.hull.pointStart), dots);
   U32 best = 0;
   for (U32 k = 1; k < count; ++k)
      if (dots[k] > dots[best])
         best = k;
   return best;
}

Point3F InteriorConvex::support(const VectorF& direction) const
{
   const HullView hull = view();
   if (hull.hull.pointCount == 0)
      return Point3F(0.0f, 0.0f, 0.0f);
   return hull.point(supportIndex(direction));
}

void InteriorConvex::getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features)
{
   features->material = nullptr;
   features->object = getObject();
   const HullView hull = view();
   if (hull.hull.pointCount == 0)
      return;

   const U8* at = hull.emitBytes.address() + hull.emitOffsets[hull.hull.pointStart + supportIndex(direction)];
   FrameTemp<U32> remap(256);
   const U32 vertexCount = *at++;
   for (U32 v = 0; v < vertexCount; ++v)
   {
      remap[v] = features->vertices.size();
      Point3F p = hull.point(*at++);
      matrix.mulP(p);
      features->vertices.push_back(p);
   }
   const U32 edgeCount = *at++;
   for (U32 e = 0; e < edgeCount; ++e, at += 2)
      features->edges.push_back({{remap[at[0]], remap[at[1]]}});
   const U32 faceCount = *at++;
   for (U32 f = 0; f < faceCount; ++f)
   {
      const U32 corners = at[0];
      const U8* fan = at + 2; // past the corner count and the plane number
      at = fan + getMax(corners, 2u);
      if (corners < 3)
         continue;
      for (U32 k = 2; k < corners; ++k)
      {
         ContactFeature::Face face;
         face.vertex[0] = remap[fan[0]];
         face.vertex[1] = remap[fan[k - 1]];
         face.vertex[2] = remap[fan[k]];
         const PlaneF plane(features->vertices[face.vertex[0]], features->vertices[face.vertex[1]],
                            features->vertices[face.vertex[2]]);
         face.normal = plane.getNormal();
         features->faces.push_back(face);
      }
   }
}

void InteriorConvex::getPolyList(AbstractPolyList* list)
{
   SceneObject* owner = getObject();
   list->setTransform(&owner->getTransform(), owner->getScale());
   list->setObject(owner);

   const HullView hull = view();
   const U8* at = hull.polyBytes.address() + hull.hull.polyByteStart;
   const U32 planeCount = *at++;
   if (planeCount == 0)
      return;
   const U16* planeRefs = hull.polyPlaneRefs.address() + hull.hull.polyPlaneStart;
   U32 firstPlane = 0;
   for (U32 i = 0; i < planeCount; ++i)
   {
      const U32 index = list->addPlane(interior->getPlane(planeRefs[i]));
      if (i == 0)
         firstPlane = index;
   }
   U32 interest = 0;
   for (U32 i = 0; i < planeCount; ++i, ++at)
      if (list->isInterestedInPlane(firstPlane + i))
         interest |= *at;

   const U32 pointCount = (U32(at[0]) << 8) | at[1];
   at += 2;
   constexpr U32 NotAdded = ~0u;
   FrameTemp<U32> added(pointCount);
   const U32* pointRefs = hull.polyPointRefs.address() + hull.hull.polyPointStart;
   for (U32 j = 0; j < pointCount; ++j, ++at)
      added[j] = (*at & interest) ? list->addPoint(hull.points[pointRefs[j]]) : NotAdded;

   const U32 polygonCount = *at++;
   for (U32 p = 0; p < polygonCount; ++p)
   {
      const U32 corners = at[0], mask = at[1], plane = at[2];
      const U8* numbers = at + 3;
      at = numbers + 2 * corners;
      if (!(mask & interest))
         continue;
      // A polygon whose points were all left out by their own masks has nothing to give; a file may mask
      // them differently from the polygon.
      bool whole = true;
      for (U32 k = 0; k < corners && whole; ++k)
         whole = added[(U32(numbers[2 * k]) << 8) | numbers[2 * k + 1]] != NotAdded;
      if (!whole)
         continue;
      list->begin(nullptr, planeRefs[plane]);
      for (U32 k = 0; k < corners; ++k)
         list->vertex(added[(U32(numbers[2 * k]) << 8) | numbers[2 * k + 1]]);
      list->plane(firstPlane + plane);
      list->end();
   }
}
