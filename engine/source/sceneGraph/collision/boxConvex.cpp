// BoxConvex: support points, nearest features and polygons of a box piece.
#include "sceneGraph/collision/boxConvex.h"

#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/sceneObject.h"

// Answers collision queries about a box from its centre, half sizes and two constant tables.
// getFeatures picks a corner from the signs of the direction, uses smCorners to see which
// neighbours are level with it, and leaves a whole face to addFace, which reads smFaces.
// getPolyList streams the same corners and faces to a polygon list. Corner numbers are bit
// patterns, so getCorner, getFeatures and both tables have to agree on them.
const BoxConvex::FaceInfo BoxConvex::smFaces[6] = {
   {{0, 4, 5, 1}, 1, true},  // -y
   {{0, 2, 6, 4}, 0, true},  // -x
   {{3, 7, 6, 2}, 1, false}, // +y
   {{3, 1, 5, 7}, 0, false}, // +x
   {{0, 1, 3, 2}, 2, true},  // -z
   {{4, 6, 7, 5}, 2, false}, // +z
};

// A neighbour differs from its corner in one bit. Corner 5 has neighbours 1, 4 and 7; corners 5,
// 1, 4 lie in face 0, corners 5, 1, 7 in face 3 and corners 5, 4, 7 in face 5.
const BoxConvex::CornerInfo BoxConvex::smCorners[8] = {
   {{1, 2, 4}, {4, 0, 1}}, {{0, 3, 5}, {4, 0, 3}}, {{0, 3, 6}, {4, 1, 2}}, {{1, 2, 7}, {4, 3, 2}},
   {{0, 5, 6}, {0, 1, 5}}, {{1, 4, 7}, {0, 3, 5}}, {{2, 4, 7}, {1, 2, 5}}, {{3, 5, 6}, {3, 2, 5}},
};

BoxConvex::BoxConvex() { mType = BoxConvexType; }

void BoxConvex::addObjectBox(SceneObject* owner, Convex& ownerList, Convex* query)
{
   ConvexWorkLink& working = query->getWorkingList();
   // A piece found here ends the call before its sizes are looked at, so it keeps the centre and
   // half sizes it already has.
   for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
      if (link->convex->getType() == BoxConvexType && link->convex->getObject() == owner)
         return;
   BoxConvex* piece = new BoxConvex;
   piece->setObject(owner);
   const Box3F& box = owner->getObjBox();
   piece->mCenter = box.getCenter();
   piece->mHalfSize = (box.maxExtents - box.minExtents) * 0.5f;
   // ownerList takes ownership, while the working list adds the reference that keeps
   // collectGarbage from deleting the piece.
   ownerList.linkConvex(piece);
   query->addToWorkingList(piece);
}

Point3F BoxConvex::getCorner(U32 k) const
{
   return Point3F(mCenter.x + ((k & 1) ? mHalfSize.x : -mHalfSize.x),
                  mCenter.y + ((k & 2) ? mHalfSize.y : -mHalfSize.y),
                  mCenter.z + ((k & 4) ? mHalfSize.z : -mHalfSize.z));
}

// A zero component picks the positive side, the same tie rule as in getFeatures, so both settle on
// the same corner.
Point3F BoxConvex::support(const VectorF& d) const
{
   return Point3F(mCenter.x + (d.x >= 0.0f ? mHalfSize.x : -mHalfSize.x),
                  mCenter.y + (d.y >= 0.0f ? mHalfSize.y : -mHalfSize.y),
                  mCenter.z + (d.z >= 0.0f ? mHalfSize.z : -mHalfSize.z));
}

void BoxConvex::addFace(const MatrixF& matrix, U32 face, ContactFeature* features) const
{
   const FaceInfo& info = smFaces[face];
   // The set may hold vertices already, so new edges and faces are numbered from its present size.
   const U32 c = features->vertices.size();
   for (U32 i = 0; i < 4; ++i)
   {
      Point3F p;
      matrix.mulP(getCorner(info.corner[i]), &p);
      features->vertices.push_back(p);
   }
   for (U32 i = 0; i < 4; ++i)
      features->edges.push_back(ContactFeature::Edge{{c + i, c + (i + 1) % 4}});
   // The column carries the owner's scale; the face's normal is its direction.
   Point3F normal = matrix.getColumn3F(S32(info.axis));
   normal.normalize();
   if (info.negative)
      normal = -normal;
   features->faces.push_back(ContactFeature::Face{normal, {c, c + 1, c + 2}});
   features->faces.push_back(ContactFeature::Face{normal, {c, c + 2, c + 3}});
}

void BoxConvex::getFeatures(const MatrixF& matrix, const VectorF& n, ContactFeature* features)
{
   features->material = nullptr;
   features->object = mObject;

   // A direction of (0, -1, 2) gives 1 + 0 + 4, corner 5.
   const U32 k = (n.x >= 0.0f ? 1u : 0u) + (n.y >= 0.0f ? 2u : 0u) + (n.z >= 0.0f ? 4u : 0u);
   VectorF unit = n;
   // Unit length makes the 0.1 below a distance in object space, whatever the length of n.
   unit.normalize();
   const CornerInfo& corner = smCorners[k];
   const F32 base = mDot(unit, getCorner(k));
   bool on[3];
   // For a box with half sizes 1 and direction (0, 0, 1) the corner is 7; neighbour 3 lies 2 lower
   // while 5 and 6 are level, so the last face entry, 5 (+z), is chosen.
   for (U32 i = 0; i < 3; ++i)
      on[i] = mFabs(mDot(unit, getCorner(corner.neighbour[i])) - base) < 0.1f;

   const U32 count = U32(on[0]) + U32(on[1]) + U32(on[2]);
   // The object is set by now, so a caller sees this case only by the empty arrays.
   if (count == 3)
      return;
   if (count == 2)
   {
      addFace(matrix, on[0] && on[1] ? corner.face[0] : (on[0] ? corner.face[1] : corner.face[2]), features);
      return;
   }
   const U32 c = features->vertices.size();
   Point3F p;
   matrix.mulP(getCorner(k), &p);
   features->vertices.push_back(p);
   if (count == 1)
   {
      matrix.mulP(getCorner(corner.neighbour[on[0] ? 0 : (on[1] ? 1 : 2)]), &p);
      features->vertices.push_back(p);
      features->edges.push_back(ContactFeature::Edge{{c, c + 1}});
   }
}

void BoxConvex::getPolyList(AbstractPolyList* list)
{
   // This comes before the points because a list may transform each one as it arrives; the corners
   // are sent unscaled in object space. getTransform is virtual, so OrthoBoxConvex gets its
   // unrotated box from this same code.
   list->setTransform(&getTransform(), getScale());
   list->setObject(mObject);
   U32 base = 0;
   for (U32 k = 0; k < 8; ++k)
   {
      const U32 index = list->addPoint(getCorner(k));
      if (k == 0)
         base = index;
   }
   for (U32 f = 0; f < 6; ++f)
   {
      const U32* c = smFaces[f].corner;
      list->begin(nullptr, f);
      for (U32 i = 0; i < 4; ++i)
         list->vertex(base + c[i]);
      list->plane(base + c[0], base + c[1], base + c[2]);
      list->end();
   }
}

const MatrixF& OrthoBoxConvex::getTransform() const
{
   // The position is refreshed at each call, and the returned reference is to this one member, so
   // a later call changes what an earlier caller still holds.
   mOrthoTransform.setPosition(mObject->getTransform().getPosition());
   return mOrthoTransform;
}
