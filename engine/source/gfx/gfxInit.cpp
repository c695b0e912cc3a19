// The adapter registry's teardown. This build enumerates no adapters, so there is nothing to free.
#include "gfx/gfxInit.h"

void GFXInit::cleanup()
{
}
