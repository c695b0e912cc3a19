// Action maps: the script class and its place in ActionMapGroup.
#include "sim/actionMap.h"

#include "console/objects/sim.h"
#include "console/objects/simSet.h"

IMPLEMENT_CONOBJECT(ActionMap);

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Sim::getActionMapGroup()->addObject(this);
   return true;
}
