// ShapeBase's appearance state: a hidden shape leaves the scene and stops ticking until it is shown; a
// cloaked one fades its cloak level in and out; fades, the name tag and the skin the server sets.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "sim/netStringTable.h"
#include "ts/tsShapeInstance.h"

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

ConsoleMethod(ShapeBase, setHidden, void, 3, 3, "(bool show)")
{
   // Despite the usage text, true hides.
   object->setHidden(stringToBool(argv[2]));
}

ConsoleMethod(ShapeBase, isHidden, bool, 2, 2, "")
{
   return object->isHidden();
}

// --- fading ---------------------------------------------------------------------------------------------

void ShapeBase::startFade(F32 time, F32 delay, bool fadeOut)
{
   setMaskBits(CloakMask);
   mFadeElapsedTime = 0.0f;
   mFading = true;
   mFadeTime = time < 0.0f ? 0.0f : time;
   mFadeDelay = delay < 0.0f ? 0.0f : delay;
   mFadeOut = fadeOut;
   mFadeVal = fadeOut ? 1.0f : 0.0f;
}

void ShapeBase::advanceServerFade(F32 dt)
{
   if (!mFading)
      return;
   const F32 before = mFadeElapsedTime;
   mFadeElapsedTime += dt;
   // Clients start their own fade once the delay is over.
   if (before < mFadeDelay && mFadeElapsedTime >= mFadeDelay)
      setMaskBits(CloakMask);
   if (mFadeElapsedTime > mFadeTime + mFadeDelay)
   {
      mFadeVal = mFadeOut ? 0.0f : 1.0f;
      mFading = false;
   }
}

void ShapeBase::advanceClientFade(F32 dt)
{
   if (!mFading)
      return;
   mFadeElapsedTime += dt;
   if (mFadeElapsedTime > mFadeTime || mFadeTime <= 0.0f)
   {
      mFading = false;
      mFadeVal = mFadeOut ? 0.0f : 1.0f;
      return;
   }
   const F32 done = mFadeElapsedTime / mFadeTime;
   mFadeVal = mFadeOut ? 1.0f - done : done;
}

ConsoleMethod(ShapeBase, startFade, void, 5, 5, "( int fadeTimeMS, int fadeDelayMS, bool fadeOut )")
{
   object->startFade(F32(dAtoi(argv[2])) / 1000.0f, F32(dAtoi(argv[3])) / 1000.0f, stringToBool(argv[4]));
}

// --- name tag and skin ----------------------------------------------------------------------------------

namespace
{
   /// The net string id for a script's text, with a reference for the caller; 0 for an empty text.
   U32 handleFor(const char* text)
   {
      if (!text || !text[0])
         return 0;
      // A tagged string: the prefix byte and its id.
      if (text[0] == 1)
      {
         const U32 id = U32(dAtoi(text + 1));
         if (netStringTable()->lookupString(id))
         {
            netStringTable()->incStringRef(id);
            return id;
         }
      }
      return netStringTable()->addString(text);
   }

   const char* textOf(U32 handle)
   {
      const char* text = handle ? netStringTable()->lookupString(handle) : nullptr;
      return text ? text : "";
   }
} // namespace

void ShapeBase::replaceHandle(U32& handle, U32 id)
{
   if (handle)
      netStringTable()->removeString(handle);
   handle = id;
}

void ShapeBase::setShapeName(const char* name)
{
   if (!isServerObject())
      return;
   replaceHandle(mShapeNameHandle, handleFor(name));
   setMaskBits(NameMask);
}

void ShapeBase::setSkinName(const char* name)
{
   if (!isServerObject())
      return;
   replaceHandle(mSkinNameHandle, handleFor(name));
   setMaskBits(SkinMask);
}

const char* ShapeBase::getShapeName() const
{
   return textOf(mShapeNameHandle);
}

const char* ShapeBase::getSkinName() const
{
   return textOf(mSkinNameHandle);
}

void ShapeBase::reSkin()
{
   if (!isGhost() || !mShapeInstance || !mSkinNameHandle)
      return;
   const String skin(getSkinName());
   mShapeInstance->changeSkin(skin, mAppliedSkinName);
   mAppliedSkinName = skin;
}

ConsoleMethod(ShapeBase, setShapeName, void, 3, 3, "(string tag)")
{
   object->setShapeName(argv[2]);
}

ConsoleMethod(ShapeBase, setSkinName, void, 3, 3, "(string tag)")
{
   object->setSkinName(argv[2]);
}

ConsoleMethod(ShapeBase, getShapeName, const char*, 2, 2, "")
{
   return object->getShapeName();
}

ConsoleMethod(ShapeBase, getSkinName, const char*, 2, 2, "")
{
   return object->getSkinName();
}
