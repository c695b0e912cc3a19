// VehicleBlocker: an invisible, always-ghosted box that keeps vehicles out of an area. It draws nothing and
// only hands one box convex to collision queries; every vehicle's collision mask holds its type.
#pragma once

#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

class VehicleBlocker : public SceneObject
{
   typedef SceneObject Parent;

public:
   VehicleBlocker();
   ~VehicleBlocker() override;

   bool onAdd() override;
   void onRemove() override;
   /// One box convex of the blocker per query whose box meets the world box.
   void buildConvex(const Box3F& box, Convex* convex) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Half-extents in X and Y, full height in Z; the box stands on the origin.
   const Point3F& getDimensions() const { return mDimensions; }

   static void initPersistFields();
   DECLARE_CONOBJECT(VehicleBlocker);

private:
   void applyDimensions();

   Point3F mDimensions = Point3F(0.0f, 0.0f, 0.0f);
   Convex mConvexList;
};
