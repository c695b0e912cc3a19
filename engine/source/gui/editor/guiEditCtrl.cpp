// The GUI editor's state as the edited controls read it.
#include "gui/editor/guiEditCtrl.h"

IMPLEMENT_CONOBJECT(GuiEditCtrl);

GuiEditCtrl* gGuiEditCtrl = nullptr;
bool gGuiEditing = false;

GuiEditCtrl* activeGuiEditor()
{
   return gGuiEditing ? gGuiEditCtrl : nullptr;
}

GuiEditCtrl::~GuiEditCtrl()
{
   if (gGuiEditCtrl == this)
   {
      gGuiEditCtrl = nullptr;
      gGuiEditing = false;
   }
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   gGuiEditing = true;
   return true;
}

void GuiEditCtrl::onSleep()
{
   gGuiEditing = false;
   Parent::onSleep();
}

void GuiEditCtrl::clearSelectionAndSetAddSet(GuiControl* container)
{
   mSelection.clear();
   mCurrentAddSet = container;
}
