// The "Node" lines that spline objects save after their fields: one line per node, indented three spaces
// per tab level, ended by CR LF, read back through the protected "Node" field.
#pragma once

#include "platform/types.h"

class Stream;

namespace SplineNodeLines
{
   /// Writes `Node = "<values>";` at the tab level.
   void write(Stream& stream, U32 tabStop, const char* values);
}
