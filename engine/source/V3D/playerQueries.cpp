// What others ask of the character: rays with hit boxes, its box for polygon lists and convex queries,
// where a point hit it, whether it can dismount somewhere, and switching its collision.
#include "V3D/player.h"

#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// Clips the segment to the box, slab by slab; false when it misses. t0 and t1 bound the part inside.
   bool clipToBox(const Box3F& box, const Point3F& start, const Point3F& end, F32* t0, F32* t1)
   {
      // t is the fraction along the segment from start (0) to end (1), so the part inside begins
      // as the whole segment and each axis can only shrink it.
      F32 lo = 0.0f, hi = 1.0f;
      for (U32 axis = 0; axis < 3; axis++)
      {
         // A segment from x = -2 to x = 2 against a box from -1 to 1 has d = 4 and gives a = 0.25
         // and b = 0.75.
         const F32 s = start[axis], d = end[axis] - start[axis];
         const F32 mn = box.minExtents[axis], mx = box.maxExtents[axis];
         if (d == 0.0f)
         {
            // A segment parallel to this slab would divide by zero below. It misses if it lies
            // outside the slab; otherwise this axis sets no limit.
            if (s < mn || s > mx)
               return false;
            continue;
         }
         // A segment running toward smaller values meets the maximum face first, so the two times
         // are swapped to keep a as the entry.
         F32 a = (mn - s) / d, b = (mx - s) / d;
         if (a > b)
            std::swap(a, b);
         lo = getMax(lo, a);
         hi = getMin(hi, b);
         // The latest entry lies past the earliest exit, so no part of the segment is inside every
         // slab at once.
         if (lo > hi)
            return false;
      }
      *t0 = lo;
      *t1 = hi;
      return true;
   }
} // namespace

// The ray is in object space, since it is clipped directly against mObjBox. The box is a cheap
// first test; with a shape and a datablock the nearest hit box then decides. info is written only
// when the result is true.
bool Player::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   // Only a living character stops rays.
   if (mDamageState != Enabled)
      return false;
   F32 t0 = 0.0f, t1 = 1.0f;
   if (!clipToBox(mObjBox, start, end, &t0, &t1))
      return false;

   // The reported normal points back along the ray and does not come from the surface that was
   // hit. A segment of almost no length is left unnormalized to avoid dividing by nearly zero.
   VectorF normal = start - end;
   if (normal.len() > 0.0001f)
      normal.normalize();
   mObjToWorld.mulV(normal);

   // Without a shape or datablock the hit is where the ray enters the box, which is 0 when it
   // starts inside.
   F32 hitTime = t0;
   U32 hitBox = 0;
   const PlayerData* data = getPlayerData();
   if (mShapeInstance && data)
   {
      // The hit boxes follow the shape's pose, so the server brings the pose up to date before
      // testing them.
      if (isServerObject())
         mShapeInstance->animate();
      F32 best = 1e8f;
      for (S32 i = 0; i < ShapeBaseData::NumHitBoxes; i++)
      {
         // -1 marks a hit box that this shape lacks.
         if (data->HBIndex[i] == -1)
            continue;
         RayInfo local;
         // Hit boxes can overlap, so the loop goes through the whole list and keeps the smallest t
         // instead of stopping at the first hit.
         if (mShapeInstance->castRayObjectOpcode(start, end, &local, 0, data->HBIndex[i]) && local.t < best)
         {
            best = local.t;
            hitBox = U32(i + 1);
         }
      }
      // A ray may cross the bounding box and still pass between the hit boxes, which counts as a
      // miss.
      if (!hitBox)
         return false;
      hitTime = best;
   }
   info->t = hitTime;
   info->object = this;
   info->point = start + (end - start) * hitTime;
   info->normal = normal;
   info->userData = hitBox; // which hit box, 1-based; 0 without a shape
   return true;
}

// The box and sphere passed in are ignored: the full box is added and the result is true, whatever
// region was asked for.
bool Player::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   // The box upright at the position, unscaled: what others collide with.
   MatrixF at(true);
   at.setPosition(getPosition());
   polyList->setTransform(&at, Point3F(1.0f, 1.0f, 1.0f));
   polyList->setObject(this);
   polyList->addBox(mObjBox, nullptr);
   return true;
}

void Player::buildConvex(const Box3F& box, Convex* convex)
{
   // Both boxes are in world space here.
   if (!getWorldBox().isOverlapped(box))
      return;
   ConvexWorkLink& head = convex->getWorkingList();
   // The working list is a ring that ends at its own head. If it already holds a box piece for
   // this character, a second one would make the same contact count twice.
   for (ConvexWorkLink* link = head.workNext; link != &head; link = link->workNext)
      if (link->convex->getType() == BoxConvexType && link->convex->getObject() == this)
         return;
   auto* piece = new OrthoBoxConvex;
   piece->setObject(this);
   piece->setType(BoxConvexType);
   piece->mCenter = mConvex.mCenter;
   piece->mHalfSize = mConvex.mHalfSize;
   // The piece goes on two lists: the character's own convex list and the asker's working list,
   // where the loop above finds it next time.
   mConvexList.linkConvex(piece);
   convex->addToWorkingList(piece);
}

// The point comes in world space. Both results are string literals, so the caller must not free
// them.
void Player::getDamageLocation(const Point3F& in, const char*& out1, const char*& out2)
{
   const PlayerData* data = getPlayerData();
   Point3F p;
   mWorldToObj.mulP(in, &p);
   // Heights count from the object's origin as a share of the box height. With a height of 2 and a
   // torso share of 0.5, a point at z = 1 is still "legs" and one just above it is not.
   const F32 h = mObjBox.len_z();
   if (p.z <= h * data->boxTorsoPercentage)
      out1 = "legs";
   else if (p.z <= h * data->boxHeadPercentage)
      out1 = "torso";
   else
      out1 = "head";

   // Of the three names only "head" starts with h, so legs and torso take this branch and get a
   // plain quadrant around the origin.
   if (out1[0] != 'h')
   {
      if (p.y >= 0.0f)
         out2 = p.x <= 0.0f ? "front_left" : "front_right";
      else
         out2 = p.x <= 0.0f ? "back_left" : "back_right";
      return;
   }
   const F32 w = mObjBox.len_x();
   const F32 d = mObjBox.len_y();
   S32 row, column;
   if (p.y < w * (F32(data->boxHeadBackPercentage) - 0.5f))
      row = 0;
   else if (p.y <= w * (F32(data->boxHeadFrontPercentage) - 0.5f))
      row = 1;
   else
      row = 2;
   if (p.x < d * (F32(data->boxHeadLeftPercentage) - 0.5f))
      column = 0;
   else if (p.x <= d * (F32(data->boxHeadRightPercentage) - 0.5f))
      column = 1;
   else
      column = 2;
   // Rows run from back to front and columns from left to right, so row 2 with column 0 gives
   // "left_front".
   static const char* const names[3][3] = {{"left_back", "middle_back", "right_back"},
                                           {"left_middle", "middle_middle", "right_middle"},
                                           {"left_front", "middle_front", "right_front"}};
   out2 = names[row][column];
}

// The spot is clear when nothing blocks the straight path to it and nothing touches the
// character's box there.
bool Player::checkDismountPosition(const MatrixF& oldMat, const MatrixF& newMat)
{
   SceneObject* mount = getObjectMount();
   // The character and its mount would otherwise block their own test. There is no return before
   // both are enabled again below, and any new exit must keep that pairing.
   disableCollision();
   if (mount)
      mount->disableCollision();

   const Point3F from = oldMat.getPosition();
   const Point3F to = newMat.getPosition();
   Container* container = getContainer() ? getContainer() : &gServerContainer;
   RayInfo info;
   bool clear = !container->castRay(from, to, sMoveMask, &info);
   if (clear)
   {
      // The box is only moved to the target, not turned, so the rotation in newMat has no effect
      // on the result.
      Box3F box(mObjBox.minExtents + to, mObjBox.maxExtents + to);
      // One polygon is enough to refuse the spot, so a list that can stop early does the job.
      EarlyOutPolyList polyList;
      addBoxPlanes(box, polyList.mClipPlanes);
      clear = !container->buildPolyList(box, sMoveMask, &polyList);
   }

   enableCollision();
   if (mount)
      mount->enableCollision();
   return clear;
}

void Player::disableCollision()
{
   // Without a physics layer there is no body to switch with it.
   Parent::disableCollision();
}

void Player::enableCollision()
{
   Parent::enableCollision();
}
