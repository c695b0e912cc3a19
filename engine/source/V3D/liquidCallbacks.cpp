// The enter and leave liquid callbacks shared by rigid shapes and vehicles.
#include "V3D/liquidCallbacks.h"

#include "console/console.h"

namespace LiquidCallbacks
{
   // Turns a coverage value into enter and leave script calls. The stored flag makes each crossing
   // of 0 fire once, and the liquid type is stored on entering so that the leave call can name it.
   void notify(SimObject* data, const char* id, F32 coverage, const String& liquidType, String* entered, bool* inLiquid)
   {
      if (!*inLiquid && coverage != 0.0f)
      {
         char text[32];
         dSprintf(text, sizeof(text), "%g", coverage);
         *entered = liquidType;
         Con::executef5(data, "onEnterLiquid", id, text, entered->utf8());
         *inLiquid = true;
      }
      else if (*inLiquid && coverage == 0.0f)
      {
         Con::executef4(data, "onLeaveLiquid", id, entered->utf8());
         *inLiquid = false;
      }
   }
}
