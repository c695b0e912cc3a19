// The editor switch (the editing flag and the call to every object) and the control object's bookmarks.
#include "worldEditor/editManager.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/editTSCtrl.h"

// Turns editing on or off by collecting object ids first, looking each one up again right before
// its callback, and changing the global flag after the loop. The switch is static and touches no
// instance, whereas the bookmarks are matrices held by one EditManager and copied from or to the
// current control object. The script methods at the end only forward to these.
IMPLEMENT_CONOBJECT(EditManager);

namespace
{
   /// Every object under the root group, depth first, by id: a handler that deletes or moves objects
   /// leaves the walk intact.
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
   for (SimObjectId id : everyObject())
      if (SimObject* object = Sim::findObject(id))
         object->onEditorEnable();
   // Comes after the loop, so an onEditorEnable handler that reads the flag still sees the value
   // from before the switch.
   gEditingMission = true;
}

void EditManager::editorDisabled()
{
   for (SimObjectId id : everyObject())
      if (SimObject* object = Sim::findObject(id))
         object->onEditorDisable();
   // Cleared last, so the flag keeps its value throughout the onEditorDisable calls.
   gEditingMission = false;
}

void EditManager::setBookmark(S32 slot)
{
   if (slot < 0 || slot >= BookmarkCount)
      return;
   // Without a control object the slot keeps the transform it had.
   if (SceneObject* control = GameFramework::getControlObject())
      mBookmarks[slot] = control->getTransform();
}

void EditManager::gotoBookmark(S32 slot)
{
   if (slot < 0 || slot >= BookmarkCount)
      return;
   if (SceneObject* control = GameFramework::getControlObject())
      control->setTransform(mBookmarks[slot]);
}

ConsoleMethod(EditManager, setBookmark, void, 3, 3, "(int slot)")
{
   object->setBookmark(dAtoi(argv[2]));
}

ConsoleMethod(EditManager, gotoBookmark, void, 3, 3, "(int slot)")
{
   object->gotoBookmark(dAtoi(argv[2]));
}

ConsoleMethod(EditManager, editorEnabled, void, 2, 2,
              "Perform the onEditorEnabled callback on all SimObjects and set gEditingMission true")
{
   VARNOK_UNUSED(object);
   EditManager::editorEnabled();
}

ConsoleMethod(EditManager, editorDisabled, void, 2, 2,
              "Perform the onEditorDisabled callback on all SimObjects and set gEditingMission false")
{
   VARNOK_UNUSED(object);
   EditManager::editorDisabled();
}
