// EditManager: the switch between playing a mission and editing it. Turning the editor on sets
// gEditingMission and lets every object show what only editors see (markers, volumes); turning it off
// hides them again.
#pragma once

#include "console/objects/simObject.h"

class EditManager : public SimObject
{
   typedef SimObject Parent;

public:
   /// Sets gEditingMission, then calls onEditorEnable on every object.
   static void editorEnabled();
   /// Clears gEditingMission, then calls onEditorDisable on every object.
   static void editorDisabled();

   DECLARE_CONOBJECT(EditManager);
};
