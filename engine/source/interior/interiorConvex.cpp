// Interior hulls as collision convexes: support points, local features and polygon lists.
#include "interior/interiorConvex.h"

#include "gfx/frameAllocator.h"
#include "interior/interior.h"
#include "math/mMathRoutines.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/sceneObject.h"

// The sign of hullId picks the list: zero and up index the ordinary hulls, negative ids the
// vehicle hulls through their complement, so -1 is vehicle hull 0 and -3 is vehicle hull 2.
InteriorConvex::HullView InteriorConvex::hullView() const
{
   const Interior::HullSet set = hullId >= 0 ? interior->ordinaryHulls() : interior->vehicleHullSet();
   return {set.hulls[hullId >= 0 ? hullId : ~hullId], set};
}

Box3F InteriorConvex::getBoundingBox(const MatrixF& matrix, const Point3F& scale) const
{
   return placedBox(box, matrix, scale);
}

Box3F InteriorConvex::getBoundingBox() const
{
   return getBoundingBox(getTransform(), getScale());
}

// The result is a position within the hull's own point list, not a point number of the level, so
// it also finds the feature string. For an empty hull it would be 0, which names no point; both
// callers test pointCount first.
U32 InteriorConvex::supportIndex(const VectorF& direction) const
{
   const HullView view = hullView();
   const U32 count = view.hull.pointCount;
   FrameTemp<F32> dots(count);
   // Point indices were checked against the points, which a file cannot hold 2^31 of.
   gMathRoutines.dotBatchIndexed(direction, view.set.points.address(), count, sizeof(Point3F),
                                 reinterpret_cast<const S32*>(view.set.hullPoints.address() + view.hull.pointStart),
                                 dots);
   U32 best = 0;
   // The strict comparison keeps the first of equals: dots of 2, 5, 5 give 1.
   for (U32 k = 1; k < count; ++k)
      if (dots[k] > dots[best])
         best = k;
   return best;
}

Point3F InteriorConvex::support(const VectorF& direction) const
{
   const HullView view = hullView();
   if (view.hull.pointCount == 0)
      return Point3F(0.0f, 0.0f, 0.0f);
   return view.point(supportIndex(direction));
}

void InteriorConvex::getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features)
{
   features->material = nullptr;
   features->object = getObject();
   const HullView view = hullView();
   if (view.hull.pointCount == 0)
      return;

   const U8* at = view.set.emitBytes.address() + view.set.emitOffsets[view.hull.pointStart + supportIndex(direction)];
   // A feature vertex number is one byte, so 256 entries cover every value. Each entry is an index
   // into the caller's list, which may already hold vertices: with 8 there, feature vertex 0
   // becomes 8.
   FrameTemp<U32> remap(256);
   const U32 vertexCount = *at++;
   for (U32 v = 0; v < vertexCount; ++v)
   {
      remap[v] = features->vertices.size();
      Point3F p = view.point(*at++);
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
      // The string holds at least two vertex numbers per face, so a face of 0 or 1 corners still
      // moves on by two; otherwise everything after it would be read out of step.
      at = fan + getMax(corners, 2u);
      if (corners < 3)
         continue;
      // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
      for (U32 k = 2; k < corners; ++k)
      {
         ContactFeature::Face face;
         face.vertex[0] = remap[fan[0]];
         face.vertex[1] = remap[fan[k - 1]];
         face.vertex[2] = remap[fan[k]];
         // Built from vertices the matrix has already carried, so the normal is in their space.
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

   const HullView view = hullView();
   const U8* at = view.set.polyBytes.address() + view.hull.polyByteStart;
   const U32 planeCount = *at++;
   if (planeCount == 0)
      return;
   const U16* planeRefs = view.set.polyPlaneRefs.address() + view.hull.polyPlaneStart;
   U32 firstPlane = 0;
   for (U32 i = 0; i < planeCount; ++i)
   {
      // Later steps use firstPlane + i, which relies on the list numbering these planes in a row.
      const U32 index = list->addPlane(interior->getPlane(planeRefs[i]));
      if (i == 0)
         firstPlane = index;
   }
   // With plane masks 1, 2 and 4 and interest in the first and third, this becomes 5: a point
   // masked 2 is left out, one masked 6 is kept.
   U32 interest = 0;
   for (U32 i = 0; i < planeCount; ++i, ++at)
      if (list->isInterestedInPlane(firstPlane + i))
         interest |= *at;

   const U32 pointCount = (U32(at[0]) << 8) | at[1];
   at += 2;
   constexpr U32 NotAdded = ~0u;
   FrameTemp<U32> added(pointCount);
   const U32* pointRefs = view.set.polyPointRefs.address() + view.hull.polyPointStart;
   for (U32 j = 0; j < pointCount; ++j, ++at)
      added[j] = (*at & interest) ? list->addPoint(view.set.points[pointRefs[j]]) : NotAdded;

   const U32 polygonCount = *at++;
   for (U32 p = 0; p < polygonCount; ++p)
   {
      const U32 corners = at[0], mask = at[1], plane = at[2];
      const U8* numbers = at + 3;
      // Moved on before the tests, so a skipped polygon still leaves at on the next one.
      at = numbers + 2 * corners;
      if (!(mask & interest))
         continue;
      // A polygon whose points were all left out by their own masks has nothing to give; a file may mask
      // them differently from the polygon.
      bool whole = true;
      for (U32 k = 0; k < corners && whole; ++k)
         whole = added[(U32(numbers[2 * k]) << 8) | numbers[2 * k + 1]] != NotAdded;
      // One missing corner is enough to drop the polygon, and this is settled before begin, so
      // none is opened and left short.
      if (!whole)
         continue;
      list->begin(nullptr, planeRefs[plane]);
      for (U32 k = 0; k < corners; ++k)
         list->vertex(added[(U32(numbers[2 * k]) << 8) | numbers[2 * k + 1]]);
      list->plane(firstPlane + plane);
      list->end();
   }
}
