// The movie stand-in's one field.
#include "gui/controls/guiAviBitmapCtrl.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

void GuiAviBitmapCtrl::initPersistFields()
{
   addGroup("GuiAviBitmapCtrl");
   addField("done", TypeBool, Offset(mDone, GuiAviBitmapCtrl));
   endGroup("GuiAviBitmapCtrl");
   Parent::initPersistFields();
}
