// TSShapeInstance: the process-wide level-of-detail setting that shape detail selection reads.
#pragma once

#include "platform/types.h"

class TSShapeInstance
{
public:
   /// Multiplies the distance test of detail selection. Off-screen views (reflections) scale it while they
   /// render and put it back afterwards.
   static F32 smDetailAdjust;
};
