// GuiAviBitmapCtrl: a plain control kept for the scripts that name it; it plays nothing and its "done"
// field reads true from the start.
#pragma once

#include "gui/core/guiControl.h"

class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   DECLARE_CONOBJECT(GuiAviBitmapCtrl);
   DECLARE_CATEGORY("Gui Core");

protected:
   bool mDone = true;
};
