// The tables an interior level derives right after it is read: the planes of each zone's surfaces, the
// zone of every BSP subtree that lies in one zone, and the zone of every surface.
#include "interior/interior.h"

#include <algorithm>

void Interior::buildZonePlanes()
{
   // Each zone's planes ascending, each once; a zone that lists nothing starts where the list stands.
   zonePlanes.clear();
   Vector<U16> own;
   for (Zone& zone : zones)
   {
      own.clear();
      for (U32 k = zone.surfaceStart; k < zone.surfaceStart + zone.surfaceCount; ++k)
         own.push_back(U16(surfaces[zoneSurfaces[k]].planeIndex & PlaneIndexMask));
      std::sort(own.begin(), own.end());
      zone.planeStart = zonePlanes.size();
      U16* last = std::unique(own.begin(), own.end());
      for (U16* p = own.begin(); p != last; ++p)
         zonePlanes.push_back(*p);
      zone.planeCount = U16(zonePlanes.size() - zone.planeStart);
   }
}

void Interior::computeSubtreeZones()
{
   // Marks the topmost nodes whose whole subtree lies in one zone (0x8000 + zone) or is all solid
   // (0xFFFF); leaves are never marked. The tree was checked to be one, so each node is reached once.
   for (BSPNode& node : bspNodes)
      node.zoneOfSubtree = 0;
   if (bspNodes.empty())
      return;

   // What a subtree holds: one zone (or all solid, -1), or several (Mixed).
   constexpr S32 Mixed = -2;
   Vector<S32> held;
   held.setSize(bspNodes.size());
   auto leafZone = [this](U32 ref) { return isBSPSolidLeaf(ref) ? -1 : S32(getBSPLeafIndex(ref)); };

   // Nodes in an order where every node comes before its children; children are then done first by
   // going through it backwards.
   Vector<U32> order;
   order.push_back(0);
   for (U32 i = 0; i < order.size(); ++i)
      for (U32 child : {bspNodes[order[i]].front, bspNodes[order[i]].back})
         if (!isBSPLeaf(child))
            order.push_back(child);
   for (U32 i = order.size(); i-- > 0;)
   {
      const BSPNode& node = bspNodes[order[i]];
      const S32 front = isBSPLeaf(node.front) ? leafZone(node.front) : held[node.front];
      const S32 back = isBSPLeaf(node.back) ? leafZone(node.back) : held[node.back];
      held[order[i]] = front == back ? front : Mixed;
   }
   for (U32 index : order)
   {
      // Below a marked node nothing is marked: only nodes whose parent is mixed (or the root) take a mark.
      const BSPNode& node = bspNodes[index];
      const bool parentMixed = index == 0 || node.zoneOfSubtree == 1;
      bspNodes[index].zoneOfSubtree = 0;
      if (!parentMixed)
         continue;
      if (held[index] != Mixed)
      {
         bspNodes[index].zoneOfSubtree = held[index] == -1 ? 0xFFFF : U16(held[index] | 0x8000);
         continue;
      }
      // The children learn that their parent is mixed through a provisional 1, cleared when they are met.
      for (U32 child : {node.front, node.back})
         if (!isBSPLeaf(child))
            bspNodes[child].zoneOfSubtree = 1;
   }
}

void Interior::buildSurfaceZones()
{
   surfaceZones.setSize(surfaces.size());
   for (S32& zone : surfaceZones)
      zone = -1;
   for (U32 i = 0; i < zones.size(); ++i)
   {
      zones[i].index = U16(i);
      for (U32 k = zones[i].surfaceStart; k < zones[i].surfaceStart + zones[i].surfaceCount; ++k)
         surfaceZones[zoneSurfaces[k]] = S32(i) - 1;
   }
}
