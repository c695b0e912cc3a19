// ForceField: a force field stored with an interior file: its name and colour, the triggers that switch
// it, and its own small BSP of convex geometry with surfaces. Kept with the resource as read.
#pragma once

#include "core/color.h"
#include "core/stringTable.h"
#include "interior/interior.h"

class ForceField
{
public:
   /// The only force-field version read.
   static constexpr U32 FileVersion = 0;

   struct BSPNode
   {
      U16 planeIndex = 0;
      U16 front = 0;
      U16 back = 0;
   };

   struct Surface
   {
      U32 windingStart = 0;
      U32 fanBits = 0;
      U16 planeIndex = 0;
      U8 windingCount = 0;
      U8 flags = 0;
   };

   /// Reads one force field; false, with a console error for another version, when it does not read.
   bool read(Stream& stream);

   StringTableEntry name = StringTable::EmptyString();
   ColorF color;
   Vector<StringTableEntry> triggers;
   Box3F boundingBox;
   SphereF boundingSphere;
   Vector<PlaneF> planes;
   Vector<Point3F> points;
   Vector<BSPNode> bspNodes;
   Vector<Interior::BSPSolidLeaf> bspSolidLeaves;
   Vector<U32> solidLeafSurfaceRefs;
   bool active = false; ///< set while the field is on; false as read
   Vector<U32> windings;
   Vector<Surface> surfaces;
};
