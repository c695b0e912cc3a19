// The one routine behind the "apply" console methods of the environment objects: it applies the fields an
// editor changed, as the inspector does.
#pragma once

#include "console/objects/simObject.h"

inline void applyEnvironmentChanges(SimObject* object)
{
   object->inspectPostApply();
}
