// Giving an awake control a new picture name: it sleeps, takes the name and wakes again, so that its wake
// loads the new picture the way a first wake does.
#pragma once

#include "core/stringTable.h"
#include "gui/core/guiControl.h"

inline void renameControlBitmap(GuiControl& control, StringTableEntry& bitmapName, const char* name)
{
   const bool awake = control.isAwake();
   if (awake)
      control.onSleep();
   bitmapName = StringTable::insert(name ? name : "");
   if (awake)
      control.onWake();
   control.setUpdate();
}
