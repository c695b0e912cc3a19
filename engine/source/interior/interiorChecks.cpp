// Interior levels read from files are checked whole before anything uses them: every index, range and
// prepared byte string must lie inside what it names, and the BSP must be a tree (each node reached once
// from the root), so that the queries can walk them without a check of their own.
#include "interior/interior.h"

#include "interior/interiorStaticMesh.h"

namespace
{
   // The sum is taken in 64 bits, so 32-bit values cannot wrap round to a small number: start
   // 0xFFFFFFFF with count 2 gives 0x100000001 and fails. An empty range may begin exactly at the
   // end, so start 10, count 0, size 10 passes.
   bool rangeFits(U64 start, U64 count, U64 size)
   {
      return start + count <= size;
   }

   // A negative element becomes a huge U64 and is refused with the too-large ones. An empty list
   // passes even when the limit is 0.
   template <class T>
   bool allBelow(const Vector<T>& values, U64 limit)
   {
      for (const T& v : values)
         if (U64(v) >= limit)
            return false;
      return true;
   }

   /// Reads bytes of a prepared string, refusing to pass its end.
   class ByteCursor
   {
   public:
      // Keeps a reference, so the vector must outlive the cursor. A start beyond the end needs no
      // test here, because the first read fails.
      ByteCursor(const Vector<U8>& bytes, U64 at) : mBytes(bytes), mAt(at) {}
      bool byte(U32& out)
      {
         if (mAt >= mBytes.size())
            return false;
         out = mBytes[U32(mAt++)];
         return true;
      }
      /// A big-endian U16.
      bool word(U32& out)
      {
         // Bytes 0x01, 0x02 give 258. If only the high byte is there, the cursor has already moved
         // past it, so a caller must give up on failure rather than try another read.
         U32 high, low;
         if (!byte(high) || !byte(low))
            return false;
         out = (high << 8) | low;
         return true;
      }
      // A limit of 0 refuses every byte, which is why a feature string with no points cannot hold
      // an edge or a face.
      bool below(U32 limit)
      {
         U32 value;
         return byte(value) && value < limit;
      }

   private:
      const Vector<U8>& mBytes;
      U64 mAt;
   };

   /// A hull point's feature: n hull-relative points, e edges between them, f faces fanned over them.
   bool emitStringFits(const Vector<U8>& bytes, U32 offset, U32 hullPointCount)
   {
      // The counts inside the string decide where its next part begins, so it can only be checked
      // by reading it in order from the offset.
      ByteCursor at(bytes, offset);
      U32 n, edges, faces;
      if (!at.byte(n))
         return false;
      for (U32 i = 0; i < n; ++i)
         if (!at.below(hullPointCount))
            return false;
      if (!at.byte(edges))
         return false;
      // Each edge is a pair of positions in the point list just read, not hull-relative numbers: 3
      // edges take 6 bytes, each below n.
      for (U32 i = 0; i < 2 * edges; ++i)
         if (!at.below(n))
            return false;
      if (!at.byte(faces))
         return false;
      for (U32 f = 0; f < faces; ++f)
      {
         U32 corners, plane;
         // The first two corners are read whatever the count says, so a face with a count of 0 or
         // 1 still takes two corner bytes. The loop below reads the third onwards.
         if (!at.byte(corners) || !at.byte(plane) || !at.below(n) || !at.below(n))
            return false;
         for (U32 k = 2; k < corners; ++k)
            if (!at.below(n))
               return false;
      }
      return true;
   }

   /// A hull as polygons: p planes and m points (each with a mask), q polygons over them.
   bool polyListStringFits(const Vector<U8>& bytes, U32 offset, U64 planeRefsLeft, U64 pointRefsLeft)
   {
      ByteCursor at(bytes, offset);
      U32 planeCount, pointCount, polygonCount, mask;
      if (!at.byte(planeCount))
         return false;
      // A zero plane count is the whole string: nothing after that byte is read or required.
      if (planeCount == 0)
         return true;
      // The planes are consecutive entries from the hull's own start, so the count is held against
      // what remains after that start, not the whole list.
      if (planeCount > planeRefsLeft)
         return false;
      for (U32 i = 0; i < planeCount; ++i)
         if (!at.byte(mask))
            return false;
      if (!at.word(pointCount) || pointCount > pointRefsLeft)
         return false;
      for (U32 i = 0; i < pointCount; ++i)
         if (!at.byte(mask))
            return false;
      if (!at.byte(polygonCount))
         return false;
      for (U32 p = 0; p < polygonCount; ++p)
      {
         U32 corners, point;
         // The plane is a position among this string's planes, so it is held against planeCount
         // and not the interior's plane list.
         if (!at.byte(corners) || !at.byte(mask) || !at.below(planeCount))
            return false;
         // Corners are two-byte positions among the hull's polygon points, so a four-cornered
         // polygon takes 3 + 8 bytes.
         for (U32 k = 0; k < corners; ++k)
            if (!at.word(point) || point >= pointCount)
               return false;
      }
      return true;
   }

   const char* checkHulls(const Interior::HullSet& lists)
   {
      for (const Interior::Hull& hull : lists.hulls)
      {
         // Points and feature offsets are parallel lists, so the same range must fit both before
         // the loop below indexes the offsets.
         if (!rangeFits(hull.pointStart, hull.pointCount, lists.hullPoints.size()) ||
             !rangeFits(hull.pointStart, hull.pointCount, lists.emitOffsets.size()))
            return "hull point range";
         for (U32 k = 0; k < hull.pointCount; ++k)
            if (!emitStringFits(lists.emitBytes, lists.emitOffsets[hull.pointStart + k], hull.pointCount))
               return "hull point feature string";
         // The starts are compared first because the subtractions below would wrap to a huge
         // remainder if a start lay past the end. A start equal to the size leaves 0, which only a
         // string with no planes satisfies.
         if (hull.polyPlaneStart > lists.polyPlaneRefs.size() || hull.polyPointStart > lists.polyPointRefs.size() ||
             !polyListStringFits(lists.polyBytes, hull.polyByteStart, lists.polyPlaneRefs.size() - hull.polyPlaneStart,
                                 lists.polyPointRefs.size() - hull.polyPointStart))
            return "hull polygon string";
      }
      return nullptr;
   }
}

// Returns nullptr when all checks pass, otherwise a short name for the first that failed. Ranges
// are tested before anything is indexed through them, so keep that order when adding a check.
const char* Interior::checkReferences() const
{
   const U32 planeCount = planes.size();
   auto planeOk = [planeCount](U32 ref) { return (ref & PlaneIndexMask) < planeCount; };
   // The flag bit chooses the list and is removed before the comparison: NullSurfaceBit | 3 needs
   // at least four null surfaces.
   auto surfaceRefOk = [this](U32 ref)
   { return ref & NullSurfaceBit ? (ref & ~NullSurfaceBit) < nullSurfaces.size() : ref < surfaces.size(); };

   // The tree: every node's plane and children, and no node reached twice from the root, so that every
   // walk ends and none nests deeper than there are nodes.
   for (const BSPNode& node : bspNodes)
      if (!planeOk(node.planeIndex))
         return "BSP node plane";
   // An interior without nodes is accepted; castRay returns before touching node 0 in that case.
   if (!bspNodes.empty())
   {
      Vector<U8> reached;
      reached.setSize(bspNodes.size());
      Vector<U32> pending;
      pending.push_back(0);
      reached[0] = 1;
      while (!pending.empty())
      {
         const BSPNode& node = bspNodes[pending.last()];
         pending.decrement();
         for (U32 child : {node.front, node.back})
         {
            // Leaf references must be sorted out before the child is used as a node index. A solid
            // leaf names an entry of bspSolidLeaves, any other leaf a zone or NoZone.
            if (isBSPLeaf(child))
            {
               const U32 index = getBSPLeafIndex(child);
               if (isBSPSolidLeaf(child) ? index >= bspSolidLeaves.size() : index >= zones.size() && index != NoZone)
                  return "BSP leaf";
               continue;
            }
            if (child >= bspNodes.size())
               return "BSP child";
            // Nodes are marked when pushed, so none is queued twice and the loop ends. This also
            // refuses a node whose two children are the same node, and a link back to the root.
            if (reached[child])
               return "BSP tree (a node is reached twice)";
            reached[child] = 1;
            pending.push_back(child);
         }
      }
   }
   for (const BSPSolidLeaf& leaf : bspSolidLeaves)
      if (!rangeFits(leaf.refStart, leaf.refCount, solidLeafSurfaceRefs.size()))
         return "solid leaf surface range";
   for (U32 ref : solidLeafSurfaceRefs)
      if (!surfaceRefOk(ref))
         return "solid leaf surface";

   // With each entry known to name a point, the winding checks that follow need only test that
   // their ranges lie inside this list.
   if (!allBelow(windings, points.size()))
      return "winding point";
   for (const WindingRange& range : windingRanges)
      if (!rangeFits(range.windingStart, range.windingCount, windings.size()))
         return "winding range";
   for (const NullSurface& surface : nullSurfaces)
      if (!rangeFits(surface.windingStart, surface.windingCount, windings.size()) || !planeOk(surface.planeIndex))
         return "null surface";

   for (const Zone& zone : zones)
      if (!rangeFits(zone.portalStart, zone.portalCount, zonePortals.size()) ||
          !rangeFits(zone.surfaceStart, zone.surfaceCount, zoneSurfaces.size()) ||
          !rangeFits(zone.staticMeshStart, zone.staticMeshCount, zoneStaticMeshes.size()))
         return "zone range";
   if (!allBelow(zoneSurfaces, surfaces.size()) || !allBelow(zonePortals, portals.size()) ||
       !allBelow(zoneStaticMeshes, staticMeshes.size()))
      return "zone list entry";
   for (const Portal& portal : portals)
   {
      // Both sides must be real zones; NoZone gets no exception here as it does in the BSP leaves.
      // The range test must come before the loop below, which indexes windingRanges.
      if (!planeOk(portal.planeIndex) || portal.frontZone >= zones.size() || portal.backZone >= zones.size() ||
          !rangeFits(portal.rangeStart, portal.rangeCount, windingRanges.size()))
         return "portal";
      // The clipper's buffer takes a winding and the one point a clip adds.
      for (U32 r = portal.rangeStart; r < portal.rangeStart + portal.rangeCount; ++r)
         if (windingRanges[r].windingCount > MaxPortalWindingPoints)
            return "portal winding (more than 127 points)";
   }

   // Both lists hold one entry per surface, so a surface number can index either of them directly.
   if (lightMapIndices.size() != surfaces.size() || alarmLightMapIndices.size() != surfaces.size())
      return "lightmap index list";
   // 255 is how the eight-bit lists say "no lightmap".
   for (const Vector<U32>* list : {&lightMapIndices, &alarmLightMapIndices})
      for (U32 index : *list)
         if (index >= lightMaps.size() && index != 0xFF)
            return "surface lightmap index";

   if (!allBelow(hullPoints, points.size()) || !allBelow(polyListPointRefs, points.size()))
      return "hull point";
   for (U16 ref : hullPlanes)
      if (!planeOk(ref))
         return "hull plane";
   for (U16 ref : polyListPlaneRefs)
      if (!planeOk(ref))
         return "hull polygon plane";
   for (U32 ref : hullSurfaceRefs)
      if (!surfaceRefOk(ref))
         return "hull surface";
   for (const Hull& hull : hulls)
      if (!rangeFits(hull.surfaceStart, hull.surfaceCount, hullSurfaceRefs.size()) ||
          hull.planeStart > hullPlanes.size())
         return "hull surface range";
   if (const char* bad = checkHulls(ordinaryHulls()))
      return bad;
   // getIntersectingHulls walks a bin's range and uses its entries as hull indices with no test,
   // so it relies on this check and the next.
   for (const HullBin& bin : hullBins)
      if (!rangeFits(bin.start, bin.count, hullBinIndices.size()))
         return "hull bin";
   if (!allBelow(hullBinIndices, hulls.size()))
      return "hull bin entry";

   // -1 is an accepted index. The size is cast to signed so that the comparison does not turn -1
   // into a huge unsigned number and refuse it.
   for (const NormalFrame& frame : normalFrames)
      for (S32 index : frame.index)
         if (index < -1 || index >= S32(normals.size()))
            return "normal frame";
   if (!allBelow(normalFrameRefs, normalFrames.size()))
      return "normal frame reference";
   return nullptr;
}

// Vehicle hulls have points and windings of their own but take their planes from the interior's
// list, hence the test against planes below.
const char* Interior::checkVehicleReferences() const
{
   if (!allBelow(vehicleHullPoints, vehiclePoints.size()) ||
       !allBelow(vehiclePolyListPointRefs, vehiclePoints.size()) || !allBelow(vehicleWindings, vehiclePoints.size()))
      return "vehicle hull point";
   for (U16 ref : vehiclePolyListPlaneRefs)
      if ((ref & PlaneIndexMask) >= planes.size())
         return "vehicle hull polygon plane";
   for (const WindingRange& range : vehicleWindingRanges)
      if (!rangeFits(range.windingStart, range.windingCount, vehicleWindings.size()))
         return "vehicle winding range";
   for (const NullSurface& surface : vehicleNullSurfaces)
      if (!rangeFits(surface.windingStart, surface.windingCount, vehicleWindings.size()))
         return "vehicle null surface";
   return checkHulls(vehicleHullSet());
}
