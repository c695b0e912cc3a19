// Reading interior records: point, plane and picture lists.
#include "interior/interiorStream.h"

#include "gfx/bitmap/gBitmap.h"

namespace InteriorStream
{
   bool readPoints(Stream& stream, Vector<Point3F>& out)
   {
      return readRecords(stream, 12, out, readPoint);
   }

   bool readPlanes(Stream& stream, Vector<PlaneF>& out)
   {
      return readRecords(stream, 16, out, readPlane);
   }

   bool readPlaneTable(Stream& stream, Vector<PlaneF>& out)
   {
      // Cleared before the normals are read, so a failure there leaves no old planes in the list.
      out.clear();
      Vector<Point3F> normals;
      if (!readPoints(stream, normals))
         return false;
      // Each stored plane takes 6 bytes, a U16 index and an F32 distance, so a count of 10 needs
      // 60 bytes left.
      return readRecords(stream, 6, out,
                         [&](Stream& s, PlaneF& plane)
                         {
                            U16 normal = 0;
                            if (!s.read(&normal) || !s.read(&plane.d))
                               return false;
                            // With 3 normals the last good index is 2; anything higher ends the
                            // whole read, leaving the list sized but partly filled.
                            if (normal >= normals.size())
                               return false;
                            plane.x = normals[normal].x;
                            plane.y = normals[normal].y;
                            plane.z = normals[normal].z;
                            return true;
                         });
   }

   bool readPicture(Stream& stream, GBitmap* bitmap)
   {
      return GBitmap::readBitmap("png", stream, bitmap) && stream.getStatus() == Stream::Ok;
   }
}
