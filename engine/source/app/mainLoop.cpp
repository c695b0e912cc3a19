// The main loop's restart request.
#include "app/mainLoop.h"

namespace
{
   bool sRestartRequested = false;
}

void StandardMainLoop::setRestart(bool restart)
{
   sRestartRequested = restart;
}

bool StandardMainLoop::requiresRestart()
{
   return sRestartRequested;
}
