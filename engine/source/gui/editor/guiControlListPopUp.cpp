// The control-class pop-up's class walk.
#include "gui/editor/guiControlListPopUp.h"

#include "gui/controls/guiInputCtrl.h"
#include "gui/core/guiCanvas.h"

// Fills a drop-down as it is registered: it walks the engine's class list, keeps the classes whose
// parent chain passes the placement test and sorts their names.
IMPLEMENT_CONOBJECT(GuiControlListPopUp);

bool GuiControlListPopUp::isPlaceable(AbstractClassRep* rep)
{
   bool control = false;
   // The walk starts at the class itself, so GuiCanvas, GuiInputCtrl and whatever derives from
   // them are refused.
   for (AbstractClassRep* walk = rep; walk; walk = walk->getParentClass())
   {
      if (walk == GuiCanvas::getStaticClassRep() || walk == GuiInputCtrl::getStaticClassRep())
         return false;
      control |= walk == GuiControl::getStaticClassRep();
   }
   return control;
}

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clear();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (isPlaceable(rep))
         addEntry(rep->getClassName(), 0);
   sort();
   return true;
}
