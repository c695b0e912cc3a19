// ProcessList: turns variable frame times into fixed 32 ms simulation ticks for the objects it holds. The
// process has two, the server's and the client's, which the main loop advances every time tick. The lists
// hold no objects yet in this build, so advancing one never runs a tick.
#pragma once

#include "platform/types.h"

class ProcessList
{
public:
   /// Advances the list by timeDelta ms; true when at least one tick ran.
   bool advanceTime(U32 timeDelta);

   static ProcessList& getServerProcessList();
   static ProcessList& getClientProcessList();
};
