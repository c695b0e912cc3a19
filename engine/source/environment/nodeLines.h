// The "Node" lines that spline objects save after their other fields: one line per node, indented three
// spaces per tab level, the node's numbers in double quotes, ended by CR LF. They load back through the
// object's internal "node" field.
#pragma once

#include "platform/types.h"

class Stream;

/// Writes `Node = "<numbers>";` and CR LF at the tab level.
void writeNodeLine(Stream& stream, U32 tabStop, const char* numbers);
