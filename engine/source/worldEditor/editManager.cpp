// The editor switch: the editing flag and the call to every object.
#include "worldEditor/editManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "worldEditor/editTSCtrl.h"

IMPLEMENT_CONOBJECT(EditManager);

namespace
{
   /// Every object, each once (an object belongs to one group), by id: a handler that deletes or moves
   /// objects leaves the walk intact.
   Vector<SimObjectId> everyObject()
   {
      Vector<SimObjectId> ids;
      SimGroup* root = Sim::getRootGroup();
      if (!root)
         return ids;
      for (SimGroupIterator it(root); *it; ++it)
         ids.push_back((*it)->getId());
      return ids;
   }
}

void EditManager::editorEnabled()
{
   gEditingMission = true;
   for (SimObjectId id : everyObject())
      if (SimObject* object = Sim::findObject(id))
         object->onEditorEnable();
}

void EditManager::editorDisabled()
{
   gEditingMission = false;
   for (SimObjectId id : everyObject())
      if (SimObject* object = Sim::findObject(id))
         object->onEditorDisable();
}
