// The static shape's collision: the details each collision type uses, the physics world's copy of its
// triangles, and the ray, polygon-list and convex queries of the container.
#include "V3D/tsStatic.h"

#include "physics/physics.h"
#include "platform/platformString.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeInstance.h"

namespace
{
   // Letter case does not matter, so "collision-1" passes for the prefix "Collision".
   bool startsWith(const String& name, const char* prefix)
   {
      return dStrnicmp(name.utf8(), prefix, dStrlen(prefix)) == 0;
   }

   bool contains(const Vector<S32>& list, S32 value)
   {
      for (S32 v : list)
         if (v == value)
            return true;
      return false;
   }

   /// One axis of the segment against the box's slab: narrows [enter, exit], false when it misses.
   bool clipSlab(F32 start, F32 end, F32 lo, F32 hi, F32& enter, F32& exit)
   {
      // The results are fractions of the segment. From -1 to 3 against a slab of 0 to 1, in is (0
      // + 1) / 4 = 0.25 and out is (1 + 1) / 4 = 0.5.
      F32 in, out;
      if (start < end)
      {
         if (start > hi || end < lo)
            return false;
         in = start < lo ? (lo - start) / (end - start) : 0.0f;
         out = end > hi ? (hi - start) / (end - start) : 1.0f;
      }
      else
      {
         // A segment that does not move on this axis lands in this branch. Once past this test it
         // lies within the slab, so neither division runs and the full range 0 to 1 is kept.
         if (end > hi || start < lo)
            return false;
         in = start > hi ? (hi - start) / (end - start) : 0.0f;
         out = end < lo ? (lo - start) / (end - start) : 1.0f;
      }
      // Narrowing across the axes leaves the stretch that is inside all the slabs tested so far.
      enter = getMax(enter, in);
      exit = getMin(exit, out);
      return true;
   }
}

static_assert(sizeof(Point3F) == 12, "the physics world reads points as three packed floats");

// Runs after the shape is made, after an edit and when a client learns of a new collision type. It
// can be repeated freely, since the detail lists and the physics body are rebuilt from nothing.
void TSStatic::prepCollision()
{
   setMaskBits(UpdateCollisionMask);
   if (mShapeInstance)
      mShapeInstance->prepCollision();
   mCollisionDetails.clear();
   mLOSDetails.clear();

   const TSShape* shape = mShapeInstance ? mShapeInstance->getShape() : nullptr;
   switch (mCollisionType)
   {
   case None:
   case Bounds:
      // These types use no shape details, so both lists stay empty and pieces handed out under an
      // earlier type are dropped.
      mConvexList.nukeList();
      break;
   case CollisionMesh:
      if (!shape)
         break;
      for (S32 i = 0; i < S32(shape->details.size()); ++i)
      {
         const String& name = shape->getName(shape->details[i].nameIndex);
         if (!startsWith(name, "Collision"))
            continue;
         mCollisionDetails.push_back(i);
         // "Collision-1" looks for "LOS-10": the sign is removed because the dash may be read as a
         // minus, and 1 + 9 gives 10.
         S32 number = 0;
         String::getTrailingNumber(name.utf8(), number);
         // A collision detail's rays use the matching line-of-sight detail nine numbers on.
         const S32 los = shape->findDetail(String::ToString("LOS-%d", (number < 0 ? -number : number) + 9));
         // Without a matching line-of-sight detail, rays test the collision detail itself.
         mLOSDetails.push_back(los != -1 ? los : i);
      }
      // Adds the line-of-sight details that no collision detail claimed. The contains test keeps a
      // detail from being tested twice by each ray.
      for (S32 i = 0; i < S32(shape->details.size()); ++i)
         if (startsWith(shape->getName(shape->details[i].nameIndex), "LOS") && !contains(mLOSDetails, i))
            mLOSDetails.push_back(i);
      if (mCollisionDetails.empty())
         mConvexList.nukeList();
      break;
   case VisibleMesh:
   {
      if (!shape || shape->details.empty())
         break;
      // Detail 0 is the starting choice whatever its name, and a later one must be strictly larger
      // to replace it. Sizes 200, 400, 400 choose index 1. Details with a negative size are passed
      // over.
      S32 chosen = 0;
      for (S32 i = 1; i < S32(shape->details.size()); ++i)
      {
         const TSShape::Detail& detail = shape->details[i];
         const String& name = shape->getName(detail.nameIndex);
         if (detail.size >= 0.0f && !startsWith(name, "Collision") && !startsWith(name, "LOS") &&
             detail.size > shape->details[chosen].size)
            chosen = i;
      }
      mCollisionDetails.push_back(chosen);
      mLOSDetails.push_back(chosen);
      break;
   }
   }

   // Has to come last, because buildPolyList reads the details chosen above.
   makePhysicsMesh();
}

void TSStatic::releasePhysicsMesh()
{
   // The body was created from addresses inside the point and index lists, so the reference to it
   // is dropped before they are freed.
   mPhysicsRep = nullptr;
   delete mPhysicsPolyList;
   mPhysicsPolyList = nullptr;
   mPhysicsIndices.clear();
}

void TSStatic::makePhysicsMesh()
{
   releasePhysicsMesh();
   Physics* world = Physics::getPhysicsWorld(isServerObject());
   if (!world)
      return;
   mPhysicsPolyList = new ConcretePolyList;
   // The object's own world box takes in the whole shape. With collision type None nothing is
   // added, and the empty index list below ends in no body.
   buildPolyList(mPhysicsPolyList, mWorldBox, mWorldSphere);
   // Each polygon becomes a fan about its first corner, in the turn opposite to the list's.
   for (const ConcretePolyList::Polygon& polygon : mPhysicsPolyList->mPolygons)
      for (U32 i = 0; i + 2 < polygon.vertexCount; ++i)
      {
         // A polygon with corners 0, 1, 2, 3 becomes the triangles 0, 2, 1 and 0, 3, 2. Polygons
         // with fewer than three corners give none.
         mPhysicsIndices.push_back(S32(mPhysicsPolyList->mIndices[polygon.vertexStart]));
         mPhysicsIndices.push_back(S32(mPhysicsPolyList->mIndices[polygon.vertexStart + i + 2]));
         mPhysicsIndices.push_back(S32(mPhysicsPolyList->mIndices[polygon.vertexStart + i + 1]));
      }
   // A world given no triangles has nothing to hold: no body.
   if (mPhysicsIndices.empty())
      return;
   // Both strides are 12 bytes: three packed floats for a point and three 32-bit indices for a
   // triangle. The lists stay members so that they last as long as mPhysicsRep does.
   mPhysicsRep = world->createMeshShape(&mPhysicsPolyList->mPoints[0].x, mPhysicsPolyList->mPoints.size(), 12,
                                        mPhysicsIndices.address(), mPhysicsIndices.size(), 12);
}

// --- queries ------------------------------------------------------------------------------------------------

bool TSStatic::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF&)
{
   if (!mShapeInstance || mCollisionType == None)
      return false;
   // The polygons are added in object space, so the list needs the transform and scale before the
   // first one arrives.
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   if (mCollisionType == Bounds)
   {
      polyList->addBox(mObjBox, nullptr);
      return true;
   }
   for (S32 detail : mCollisionDetails)
      mShapeInstance->buildPolyListOpcode(detail, polyList, box);
   // True says that the object was asked for its polygons, not that any lay within the box.
   return true;
}

bool TSStatic::buildRenderedPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   // The collision type plays no part here, so an object with type None still gives its visible
   // triangles.
   if (!mShapeInstance)
      return false;
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   mShapeInstance->buildPolyList(polyList, mShapeInstance->currentDetail);
   return true;
}

void TSStatic::buildConvex(const Box3F& box, Convex* convex)
{
   if (!mShapeInstance || mCollisionType == None || !convex)
      return;
   // Frees the pieces no query still uses before new ones are added, so the list does not keep
   // growing.
   mConvexList.collectGarbage();

   if (mCollisionType == Bounds)
   {
      BoxConvex::addObjectBox(this, mConvexList, convex);
      return;
   }

   // The mesh code makes the pieces and gives them this object as their owner.
   TSStaticPolysoupConvex::smCurrentOwner = this;
   for (S32 detail : mCollisionDetails)
      mShapeInstance->buildConvexOpcode(mObjToWorld, mObjScale, detail, box, convex, &mConvexList);
   TSStaticPolysoupConvex::smCurrentOwner = nullptr;
}

// The segment is in the object's space, which is why it is compared with mObjBox directly.
bool TSStatic::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   if (!mShapeInstance || mCollisionType == None)
      return false;

   if (mCollisionType == Bounds)
   {
      // Begins with the whole segment. A start inside the box keeps enter at 0, so the hit is
      // reported at the start point.
      F32 enter = 0.0f, exit = 1.0f;
      for (U32 k = 0; k < 3; ++k)
         if (!clipSlab(start[k], end[k], mObjBox.minExtents[k], mObjBox.maxExtents[k], enter, exit))
            return false;
      // Each slab may be crossed at a different time: leaving one at 0.4 and entering another at
      // 0.6 misses the box.
      if (enter > exit)
         return false;
      info->t = enter;
      info->point.interpolate(start, end, enter);
      info->object = this;
      info->material = nullptr;
      // The normal is the reversed ray direction, not that of the box face hit. The safe form is
      // needed because start and end may coincide.
      Point3F normal = start - end;
      normal.normalizeSafe();
      mObjToWorld.mulV(normal, &info->normal);
      return true;
   }

   // Rays use the line-of-sight details, which may differ from the details that the polygon and
   // convex queries use.
   if (!mShapeInstance->castRayOpcodeNearest(mLOSDetails, start, end, info))
      return false;
   info->object = this;
   return true;
}

bool TSStatic::castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info)
{
   // Tests the drawn triangles whatever the collision type, so a shape with type None can still be
   // hit.
   if (!mShapeInstance)
      return false;
   if (!mShapeInstance->castRayRendered(start, end, info, mShapeInstance->currentDetail))
      return false;
   info->object = this;
   return true;
}
