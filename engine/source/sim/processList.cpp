// The server and client process lists. Ticking objects is not built yet: no list ticks.
#include "sim/processList.h"

bool ProcessList::advanceTime(U32 timeDelta)
{
   VARNOK_UNUSED(timeDelta);
   return false;
}

ProcessList& ProcessList::getServerProcessList()
{
   static ProcessList list;
   return list;
}

ProcessList& ProcessList::getClientProcessList()
{
   static ProcessList list;
   return list;
}
