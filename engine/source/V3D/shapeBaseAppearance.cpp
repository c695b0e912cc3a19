// ShapeBase's appearance state: a hidden shape leaves the scene and stops ticking until it is shown.
#include "V3D/shapeBase.h"

void ShapeBase::setHidden(bool hidden)
{
   if (hidden == isHidden())
      return;
   setMaskBits(CloakMask);
   if (hidden)
   {
      removeFromScene();
      setProcessTick(false);
      Parent::setHidden(true);
   }
   else
   {
      // An object not yet added enters the scene when it is added.
      if (isProperlyAdded())
         addToScene();
      Parent::setHidden(false);
      setProcessTick(true);
   }
}
