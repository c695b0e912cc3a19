// Occlusion-query status names.
#include "gfx/gfxOcclusionQuery.h"

// The parameter is a plain U32, so values outside OcclusionQueryStatus are accepted and fall to
// the default case.
String GFXOcclusionQuery::statusToString(U32 status)
{
   switch (status)
   {
      case Unset: return "Unset";
      case Waiting: return "Waiting";
      case Error: return "Error";
      case Occluded: return "Occluded";
      case NotOccluded: return "Visible";
      default: return "Unknown";
   }
}
