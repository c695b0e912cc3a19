// AbstractPolyList: the transform handling every polygon list shares, the interest test and addBox.
#include "sceneGraph/collision/abstractPolyList.h"

#include "platform/platformAssert.h"

namespace
{
   // Corners of a box from its minimum (m) and maximum (M) corner, as (x, y, z) choices of M.
   const bool kBoxCorners[8][3] = {{false, false, false}, {false, true, false}, {true, true, false},
                                   {true, false, false},  {true, false, true},  {false, false, true},
                                   {false, true, true},   {true, true, true}};
   // Each face's corners, outward winding: bottom, top, y = min, x = min, y = max, x = max.
   const U32 kBoxFaces[6][4] = {{3, 2, 1, 0}, {7, 4, 5, 6}, {0, 5, 4, 3}, {6, 5, 0, 1}, {7, 6, 1, 2}, {4, 7, 2, 3}};
}

// A new list starts from the same state that resetTransforms gives a used one, so both behave
// alike before the first setTransform.
AbstractPolyList::AbstractPolyList()
{
   resetTransforms();
}

AbstractPolyList::~AbstractPolyList()
{
   mInterestNormalSet = false;
}

// The owner's mBaseTransform goes back to identity too, so an owner that needs one sets it again
// after this call. mInterestNormal keeps its old value, which is not read while the flag is false.
void AbstractPolyList::resetTransforms()
{
   mCurrentObject = nullptr;
   mBaseTransform.identity();
   mObjectTransform.identity();
   mTransform.identity();
   mScale.set(1.0f, 1.0f, 1.0f);
   mPlaneMapper.setIdentity();
   mInterestNormalSet = false;
}

void AbstractPolyList::setTransform(const MatrixF* matrix, const Point3F& scale)
{
   mObjectTransform = *matrix;
   // The product is a snapshot: a change to mBaseTransform has no effect on mTransform until the
   // next setTransform.
   mTransform.mul(mBaseTransform, *matrix);
   mScale = scale;
   // The mapper gets the same matrix and scale that toListSpace applies, which keeps planes and
   // points in one space.
   mPlaneMapper.set(mTransform, scale);
}

void AbstractPolyList::setInterestNormal(const Point3F& normal)
{
   mInterestNormalSet = true;
   mInterestNormal = normal;
}

void AbstractPolyList::addBox(const Box3F& box, BaseMatInstance* material)
{
   U32 base = 0;
   for (U32 c = 0; c < 8; ++c)
   {
      const bool* pick = kBoxCorners[c];
      const Point3F corner(pick[0] ? box.maxExtents.x : box.minExtents.x, pick[1] ? box.maxExtents.y : box.minExtents.y,
                           pick[2] ? box.maxExtents.z : box.minExtents.z);
      // The list may hold points already, so the first corner's index offsets the face table. With
      // 5 points present base is 5 and face 0 names 8, 7, 6, 5. This relies on addPoint giving the
      // eight corners consecutive indices.
      const U32 index = addPoint(corner);
      if (c == 0)
         base = index;
   }
   for (U32 f = 0; f < 6; ++f)
   {
      begin(material, f);
      for (U32 k = 0; k < 4; ++k)
         vertex(base + kBoxFaces[f][k]);
      plane(base + kBoxFaces[f][0], base + kBoxFaces[f][1], base + kBoxFaces[f][2]);
      end();
   }
}

bool AbstractPolyList::getVolume(MatrixF&, Box3F&)
{
   return false;
}

bool AbstractPolyList::isInterestedInPlane(U32 planeIndex)
{
   if (!mInterestNormalSet)
      return true;
   const PlaneF* p = planeAt(planeIndex);
   // Table entries are compared as they stand. With an interest normal of (0, 0, 1), a plane
   // facing up gives 1 and is refused, one facing down gives -1 and is kept, and an upright one
   // gives 0 and is refused.
   return p && mDot(*p, mInterestNormal) < 0.0f;
}

bool AbstractPolyList::isInterestedInPlane(const PlaneF& plane)
{
   if (!mInterestNormalSet)
      return true;
   PlaneF mapped;
   // This plane arrives in object space, so the answer depends on the last setTransform.
   mPlaneMapper.transform(plane, mapped);
   return mDot(mapped, mInterestNormal) < 0.0f;
}

bool AbstractPolyList::checkIndex(U32 index, U32 count, const char* what)
{
   // A count of 0 refuses every index. The result is returned as well as asserted because callers
   // branch on it.
   const bool ok = index < count;
   AssertISV(ok, avar("AbstractPolyList: %s index %u past the %u given", what, index, count));
   return ok;
}

U32 AbstractPolyList::addMappedPlane(Vector<PlaneF>& table, const PlaneF& plane) const
{
   PlaneF mapped;
   mPlaneMapper.transform(plane, mapped);
   table.push_back(mapped);
   return table.size() - 1;
}

const PlaneF* AbstractPolyList::tableEntry(const Vector<PlaneF>& table, U32 index)
{
   // The pointer leads into the table's own storage, so it must not be kept across a later
   // addPlane, which may move the entries.
   return checkIndex(index, table.size(), "plane") ? &table[index] : nullptr;
}
