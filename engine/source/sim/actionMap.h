// ActionMap: a script object that binds input events (keys, buttons, axes) to script. Every map belongs
// to ActionMapGroup; the active ones form ActiveActionMapSet, with "GlobalActionMap" (made by the main
// loop's start-up) always first. So far a map holds no bindings: input does not reach maps in this build.
#pragma once

#include "console/objects/simObject.h"

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   /// Adds the map to ActionMapGroup, which owns it from then on.
   bool onAdd() override;

   DECLARE_CONOBJECT(ActionMap);
};
