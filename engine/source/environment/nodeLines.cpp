// The "Node" line writer shared by the spline objects.
#include "environment/nodeLines.h"

#include "core/stream/stream.h"

void writeNodeLine(Stream& stream, U32 tabStop, const char* numbers)
{
   for (U32 i = 0; i < tabStop; ++i)
      stream.writeText("   ");
   stream.writeText("Node = \"");
   stream.writeText(numbers);
   stream.writeText("\";\r\n");
}
