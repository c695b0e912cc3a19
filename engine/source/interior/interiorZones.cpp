// Interior zones of points and boxes: descents of the BSP, exact for points and against an oriented box
// for boxes.
#include "interior/interior.h"

S32 Interior::getZoneForPoint(const Point3F& point) const
{
   if (bspNodes.empty())
      return -1;
   // The exact sign decides: a point on a node's plane goes to the front.
   U32 ref = 0;
   while (!isBSPLeaf(ref))
   {
      const BSPNode& node = bspNodes[ref];
      ref = getPlane(node.planeIndex).distToPlane(point) >= 0.0f ? node.front : node.back;
   }
   if (isBSPSolidLeaf(ref))
      return -1;
   const U32 zone = getBSPLeafIndex(ref);
   return zone == NoZone ? -1 : S32(zone);
}

bool Interior::getZonesForBox(const Box3F& box, const MatrixF& transform, U16* zoneList, U32* numZones) const
{
   *numZones = 0;
   Point3F centre = box.getCenter();
   transform.mulP(centre);
   const Point3F half = box.getExtents() * 0.5f;
   Point3F axes[3] = {Point3F(half.x, 0.0f, 0.0f), Point3F(0.0f, half.y, 0.0f), Point3F(0.0f, 0.0f, half.z)};
   for (Point3F& axis : axes)
      transform.mulV(axis);

   // Both sides of every node the box straddles, the front one first, on a stack of its own.
   Vector<U32> pending;
   if (!bspNodes.empty())
      pending.push_back(0);
   while (!pending.empty())
   {
      U32 ref = pending.last();
      pending.decrement();
      while (!isBSPLeaf(ref))
      {
         const BSPNode& node = bspNodes[ref];
         const PlaneF::Side side = getPlane(node.planeIndex).whichSideBox(centre, axes[0], axes[1], axes[2]);
         if (side == PlaneF::On)
            pending.push_back(node.back);
         ref = side == PlaneF::Back ? node.back : node.front;
      }
      if (isBSPSolidLeaf(ref))
         continue;
      const U32 zone = getBSPLeafIndex(ref);
      if (zone == NoZone)
         continue;
      bool listed = false;
      for (U32 i = 0; i < *numZones && !listed; ++i)
         listed = zoneList[i] == zone;
      if (!listed)
         zoneList[(*numZones)++] = U16(zone);
   }

   if (*numZones == 0)
      return true;
   // Zone 0 is the outside, which the caller maps to zones of its own.
   bool outside = false;
   for (U32 i = 0; i < *numZones;)
   {
      if (zoneList[i] == 0)
      {
         zoneList[i] = zoneList[--*numZones];
         outside = true;
      }
      else
         ++i;
   }
   return outside;
}
