// Weak stand-ins for the engine's start, tick and stop, so that the stand-alone entry links and reports
// plainly while this build has no main loop. The main loop's own definitions replace them.
#include "app/hostInterface.h"

#include <cstdio>

VARNOK_EXPORT __attribute__((weak)) bool varnok_engineinit(int, const char**)
{
   std::fprintf(stderr, "Skelmore: engine not started (this build has no main loop yet)\n");
   return false;
}

VARNOK_EXPORT __attribute__((weak)) int varnok_enginetick()
{
   return 0;
}

VARNOK_EXPORT __attribute__((weak)) bool varnok_engineshutdown()
{
   return true;
}
