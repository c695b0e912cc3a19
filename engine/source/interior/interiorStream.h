// Reading interior records: counted lists whose counts are held against the bytes the stream still has
// before anything is sized by them, and the small value forms of the interior files.
//
// Every helper answers false on failure and the readers stop at the first one: a stream's status is not
// sticky (a memory stream's next read sets it again). A count that cannot fit also marks the stream
// IOError.
#pragma once

#include "core/stream/stream.h"
#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "math/mSphere.h"

#include <bit>
#include <type_traits>

class GBitmap;

namespace InteriorStream
{
   static_assert(std::endian::native == std::endian::little, "lists are read in place as little-endian");

   inline U64 bytesLeft(Stream& stream)
   {
      const U32 size = stream.getStreamSize(), position = stream.getPosition();
      return size > position ? size - position : 0;
   }

   /// Whether count elements of at least bytesPerElement stored bytes each are still in the stream.
   inline bool fits(Stream& stream, U64 count, U32 bytesPerElement)
   {
      if (count * bytesPerElement <= bytesLeft(stream))
         return true;
      stream.setStatus(Stream::IOError);
      return false;
   }

   /// A U32 count of elements of at least bytesPerElement stored bytes each.
   inline bool readCount(Stream& stream, U32 bytesPerElement, U32& count)
   {
      count = 0;
      return stream.read(&count) && fits(stream, count, bytesPerElement);
   }

   /// count values stored as they lie in memory (U8, U16, U32, F32 and the like).
   template <class T>
   bool readValues(Stream& stream, U32 count, Vector<T>& out)
   {
      static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
      out.clear();
      if (!fits(stream, count, sizeof(T)))
         return false;
      out.setSize(count);
      return count == 0 || stream.readBytes(U32(count * sizeof(T)), out.address());
   }

   /// A counted list of such values.
   template <class T>
   bool readValueList(Stream& stream, Vector<T>& out)
   {
      U32 count;
      return readCount(stream, sizeof(T), count) && readValues(stream, count, out);
   }

   /// A counted list of records of at least bytesPerElement stored bytes, each read by readOne(stream,
   /// record); the list is sized once.
   template <class T, class ReadOne>
   bool readRecords(Stream& stream, U32 bytesPerElement, Vector<T>& out, ReadOne readOne)
   {
      U32 count;
      out.clear();
      if (!readCount(stream, bytesPerElement, count))
         return false;
      out.setSize(count);
      for (T& record : out)
         if (!readOne(stream, record))
            return false;
      return stream.getStatus() == Stream::Ok;
   }

   /// U8 values before version 13 (narrow), U32 from then on.
   inline bool readNarrowOrWide(Stream& stream, bool narrow, U32& value)
   {
      if (!narrow)
         return stream.read(&value);
      U8 byte = 0;
      const bool ok = stream.read(&byte);
      value = byte;
      return ok;
   }

   inline bool readPoint(Stream& stream, Point3F& p)
   {
      return stream.read(&p.x) && stream.read(&p.y) && stream.read(&p.z);
   }

   inline bool readPlane(Stream& stream, PlaneF& p)
   {
      return readPoint(stream, p) && stream.read(&p.d);
   }

   inline bool readBox(Stream& stream, Box3F& box)
   {
      return readPoint(stream, box.minExtents) && readPoint(stream, box.maxExtents);
   }

   inline bool readSphere(Stream& stream, SphereF& sphere)
   {
      return readPoint(stream, sphere.center) && stream.read(&sphere.radius);
   }

   /// A counted list of points (three F32 each).
   bool readPoints(Stream& stream, Vector<Point3F>& out);
   /// A counted list of whole planes (four F32 each).
   bool readPlanes(Stream& stream, Vector<PlaneF>& out);
   /// The shared normal table, then planes as (normal index, distance); every index must name a normal.
   bool readPlaneTable(Stream& stream, Vector<PlaneF>& out);
   /// One embedded PNG picture, read in place: exactly its own bytes are consumed.
   bool readPicture(Stream& stream, GBitmap* bitmap);
}
