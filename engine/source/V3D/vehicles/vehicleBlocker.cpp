// VehicleBlocker: its box from the dimensions, its box convex and its ghost update.
#include "V3D/vehicles/vehicleBlocker.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// Places a box in the scene and hands it to collision queries as a single convex. Dimensions
// become the object box in applyDimensions, both when the object is added and when an update
// reaches a ghost. Each update carries transform, scale and dimensions in full, and the ghost
// adopts them only once all have been read and found finite.
IMPLEMENT_CO_NETOBJECT_V1(VehicleBlocker);

VehicleBlocker::VehicleBlocker()
{
   mNetFlags |= Ghostable | ScopeAlways;
   // Assigned rather than or-ed, so type bits set by the base constructor do not survive.
   mTypeMask = VehicleBlockerObjectType;
   mConvexList.setObject(this);
}

VehicleBlocker::~VehicleBlocker()
{
   mConvexList.nukeList();
}

void VehicleBlocker::initPersistFields()
{
   addField("dimensions", TypePoint3F, Offset(mDimensions, VehicleBlocker));
   Parent::initPersistFields();
}

// Dimensions (2, 3, 4) give a box from (-2, -3, 0) to (2, 3, 4). The world box is left alone, so
// callers must refresh it afterwards.
void VehicleBlocker::applyDimensions()
{
   mObjBox.minExtents.set(-mDimensions.x, -mDimensions.y, 0.0f);
   mObjBox.maxExtents.set(mDimensions.x, mDimensions.y, mDimensions.z);
}

bool VehicleBlocker::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The container files objects by world box, so both boxes must be right before addToScene.
   applyDimensions();
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();
   return true;
}

void VehicleBlocker::onRemove()
{
   mConvexList.nukeList();
   removeFromScene();
   Parent::onRemove();
}

void VehicleBlocker::buildConvex(const Box3F& box, Convex* convex)
{
   // Drops convexes no query uses any more, so the list does not grow with each query.
   mConvexList.collectGarbage();
   if (convex && box.isOverlapped(getWorldBox()))
      BoxConvex::addObjectBox(this, mConvexList, convex);
}

U32 VehicleBlocker::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   Parent::packUpdate(connection, mask, stream);
   for (U32 i = 0; i < 16; i++)
      stream->write(mObjToWorld[i]);
   for (F32 value : {mObjScale.x, mObjScale.y, mObjScale.z, mDimensions.x, mDimensions.y, mDimensions.z})
      stream->write(value);
   // No mask bits stay pending, because the mask was ignored and everything was sent.
   return 0;
}

void VehicleBlocker::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   MatrixF transform;
   for (U32 i = 0; i < 16; i++)
      stream->read(&transform[i]);
   // Scale sits in 0 to 2, dimensions in 3 to 5, matching packUpdate.
   F32 values[6];
   for (F32& value : values)
      stream->read(&value);
   if (stream->hasError())
      return;
   // A box of infinite or undefined size would not fit in the container's bins.
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(transform[i]))
      {
         NetConnection::setLastError("Invalid packet. (VehicleBlocker transform)");
         return;
      }
   for (F32 value : values)
      if (!std::isfinite(value))
      {
         NetConnection::setLastError("Invalid packet. (VehicleBlocker values)");
         return;
      }
   mDimensions.set(values[3], values[4], values[5]);
   applyDimensions();
   setScale(Point3F(values[0], values[1], values[2]));
   setTransform(transform);
}
