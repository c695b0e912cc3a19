// The "Node" line writer shared by spline objects.
#include "environment/splineNodeLines.h"

#include "core/stream/stream.h"

void SplineNodeLines::write(Stream& stream, U32 tabStop, const char* values)
{
   for (U32 i = 0; i < tabStop; ++i)
      stream.writeText("   ");
   stream.writeText("Node = \"");
   stream.writeText(values);
   stream.writeText("\";\r\n");
}
