// The "Node" lines that spline objects save after their fields: one line per node, indented three spaces
// per tab level, ended by CR LF, read back through the protected "Node" field.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

class Stream;

namespace SplineNodeLines
{
   /// Writes `Node = "<values>";` at the tab level.
   void write(Stream& stream, U32 tabStop, const char* values);

   /// How the numbers of a node line are printed: "%g" or "%f".
   enum class Numbers
   {
      Shortest,
      SixDecimals
   };

   /// Reads the eight numbers "px py pz width depth nx ny nz" of a river or mesh road node; false unless all
   /// eight are there.
   bool readNode(const char* data, Point3F& pos, F32& width, F32& depth, Point3F& normal);
   /// Writes the line of those eight numbers.
   void writeNode(Stream& stream, U32 tabStop, Numbers numbers, const Point3F& pos, F32 width, F32 depth,
                  const Point3F& normal);
}
