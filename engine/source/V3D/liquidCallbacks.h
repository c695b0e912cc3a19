// The script callbacks of a shape going into water and coming out of it: "onEnterLiquid" with the shape,
// its coverage and the liquid type, and "onLeaveLiquid" with the shape and the liquid it entered.
#pragma once

#include "core/util/str.h"
#include "platform/types.h"

class SimObject;

namespace LiquidCallbacks
{
   /// Calls the datablock's callback when the water coverage crosses 0; inLiquid follows, entered keeps the
   /// liquid type from entering (out of the water the container no longer names one).
   void notify(SimObject* data, const char* id, F32 coverage, const String& liquidType, String* entered,
               bool* inLiquid);
}
