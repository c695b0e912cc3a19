// The "Node" line writer shared by spline objects.
#include "environment/splineNodeLines.h"

#include "core/stream/stream.h"
#include "platform/platformString.h"

#include <cstdio>

// Writes and parses node lines of eight numbers, in the order position, width, depth, normal;
// writeNode formats them and hands the text to write, which indents by three spaces per tab stop.
void SplineNodeLines::write(Stream& stream, U32 tabStop, const char* values)
{
   for (U32 i = 0; i < tabStop; ++i)
      stream.writeText("   ");
   stream.writeText("Node = \"");
   stream.writeText(values);
   stream.writeText("\";\r\n");
}

bool SplineNodeLines::readNode(const char* data, Point3F& pos, F32& width, F32& depth, Point3F& normal)
{
   // Values are stored as they are parsed, so a line such as "1 2 3" returns false but has already
   // overwritten pos.
   return data && std::sscanf(data, "%g %g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &width, &depth, &normal.x,
                              &normal.y, &normal.z) == 8;
}

void SplineNodeLines::writeNode(Stream& stream, U32 tabStop, Numbers numbers, const Point3F& pos, F32 width,
                                F32 depth, const Point3F& normal)
{
   char text[512];
   // 0.5 becomes "0.5" here and "0.500000" in the other form; readNode accepts both.
   if (numbers == Numbers::Shortest)
      dSprintf(text, sizeof(text), "%g %g %g %g %g %g %g %g", pos.x, pos.y, pos.z, width, depth, normal.x, normal.y,
               normal.z);
   else
      dSprintf(text, sizeof(text), "%f %f %f %f %f %f %f %f", pos.x, pos.y, pos.z, width, depth, normal.x, normal.y,
               normal.z);
   write(stream, tabStop, text);
}
