// Object lookup by name, id or path. No object is registered yet, so nothing is found.
#include "console/sim.h"

namespace Sim
{
   SimObject* findObject(const char* name)
   {
      VARNOK_UNUSED(name);
      return nullptr;
   }

   SimObject* findObject(SimObjectId id)
   {
      VARNOK_UNUSED(id);
      return nullptr;
   }
}
