// Interior files in memory: they own their detail levels.
#include "interior/interiorResource.h"

InteriorResource::~InteriorResource()
{
   for (Interior* detail : mDetailLevels)
      delete detail;
}
