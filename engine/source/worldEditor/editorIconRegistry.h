// EditorIconRegistry: the icons the editors show for objects by class (tree views draw them beside each
// object). No class has an icon registered yet, so every look-up answers null.
#pragma once

#include "gfx/gfxTextureHandle.h"

class SimObject;

class EditorIconRegistry
{
public:
   /// The icon of the object's class or its nearest base class with one, else the default icon; null when
   /// there is none.
   static GFXTexHandle findIconForObject(SimObject* object);
};
