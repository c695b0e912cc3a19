// Force fields as interior files store them.
#include "interior/forceField.h"

#include "console/console.h"
#include "interior/interiorStream.h"

using namespace InteriorStream;

// Fills the force field from the stream in one fixed sequence, where each step starts at the byte
// the previous one stopped at, so the order of the calls is the file layout. The first step that
// fails ends the read with false and leaves the fields read so far filled in.
bool ForceField::read(Stream& stream)
{
   U32 fileVersion = 0;
   if (!stream.read(&fileVersion))
      return false;
   if (fileVersion != FileVersion)
   {
      Con::errorf("ForceField::read: incompatible file version found.");
      return false;
   }
   name = stream.readSTString();
   // readSTString returns the string and not a success flag, so the stream's status has to be
   // asked.
   if (stream.getStatus() != Stream::Ok)
      return false;
   if (!readRecords(stream, 1, triggers,
                    [](Stream& s, StringTableEntry& trigger)
                    {
                       trigger = s.readSTString();
                       return s.getStatus() == Stream::Ok;
                    }))
      return false;
   if (!readBox(stream, boundingBox) || !readSphere(stream, boundingSphere) || !readPlaneTable(stream, planes) ||
       !readPoints(stream, points))
      return false;
   if (!readRecords(stream, 6, bspNodes,
                    [](Stream& s, BSPNode& node)
                    { return s.read(&node.planeIndex) && s.read(&node.front) && s.read(&node.back); }))
      return false;
   // The 6 matches the bytes read per leaf: 4 for refStart and 2 for refCount.
   if (!readRecords(stream, 6, bspSolidLeaves,
                    [](Stream& s, Interior::BSPSolidLeaf& leaf)
                    { return s.read(&leaf.refStart) && s.read(&leaf.refCount); }))
      return false;
   if (!readValueList(stream, windings))
      return false;
   // The 12 is 4 + 1 + 2 + 1 + 4 bytes, in file order, which differs from the order of the
   // struct's members.
   if (!readRecords(stream, 12, surfaces,
                    [](Stream& s, Surface& surface)
                    {
                       return s.read(&surface.windingStart) && s.read(&surface.windingCount) &&
                              s.read(&surface.planeIndex) && s.read(&surface.flags) && s.read(&surface.fanBits);
                    }))
      return false;
   return readValueList(stream, solidLeafSurfaceRefs) && stream.readColorF(color) && stream.getStatus() == Stream::Ok;
}
