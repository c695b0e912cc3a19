// ShapeBase's appearance state: a hidden shape leaves the scene and stops ticking until it is shown; a
// cloaked one fades its cloak level in and out.
#include "V3D/shapeBase.h"

#include "console/console.h"

#include <algorithm>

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

void ShapeBase::setCloakedState(bool cloaked)
{
   if (cloaked == mCloaked)
      return;
   if (isServerObject())
      setMaskBits(CloakMask);
   mCloaked = cloaked;
   if (!isProperlyAdded())
      mCloakLevel = cloaked ? 1.0f : 0.0f;
}

void ShapeBase::updateCloakLevel(F32 dt)
{
   const F32 step = 2.0f * dt;
   mCloakLevel = mCloaked ? std::min(mCloakLevel + step, 1.0f) : std::max(mCloakLevel - step, 0.0f);
}

ConsoleMethod(ShapeBase, setCloaked, void, 3, 3, "(bool isCloaked)")
{
   if (object->isServerObject())
      object->setCloakedState(dStricmp(argv[2], "true") == 0 || dAtof(argv[2]) != 0.0f);
}

ConsoleMethod(ShapeBase, isCloaked, bool, 2, 2, "")
{
   return object->isCloaked();
}

ConsoleMethod(ShapeBase, canCloak, bool, 2, 2, "")
{
   return true;
}
