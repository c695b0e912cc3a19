// The simulation's object lookup. The object model (registration, name and id dictionaries) fills this in;
// until it exists no object can be found.
#pragma once

#include "platform/platform.h"

class SimObject;

typedef U32 SimObjectId;

namespace Sim
{
   /// The object of a name, decimal id or path, or null.
   SimObject* findObject(const char* name);
   /// The object of an id, or null.
   SimObject* findObject(SimObjectId id);
}
