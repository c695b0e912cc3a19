// The server sets of spline objects.
#include "environment/serverSet.h"

#include "console/objects/sim.h"
#include "console/objects/simSet.h"

// Returns the set already registered under the name, or registers a new one, deletes it if that
// fails, and adds it to the root group.
SimSet* findOrMakeServerSet(const char* name)
{
   SimSet* set = nullptr;
   if (Sim::findObject(name, set))
      return set;
   set = new SimSet;
   if (!set->registerObjectNamed(name))
   {
      delete set;
      return nullptr;
   }
   if (SimGroup* root = Sim::getRootGroup())
      root->addObject(set);
   return set;
}
