// Texture objects: their description and their end.
#include "gfx/gfxTextureObject.h"

#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"

GFXTextureObject::GFXTextureObject(GFXDevice* device, GFXTextureUsage* profile) : mDevice(device), mProfile(profile)
{
}

GFXTextureObject::~GFXTextureObject()
{
   kill();
}

void GFXTextureObject::kill()
{
   if (mDead)
      return;
   // The manager is asked only while this texture's device is still the one that made it.
   if (mDevice && mDevice == GFXDevice::get() && mDevice->getTextureManager())
      mDevice->getTextureManager()->deleteTexture(this);
   delete mBitmap;
   mBitmap = nullptr;
   delete mDDS;
   mDDS = nullptr;
   if (mPrev)
      mPrev->mNext = mNext;
   if (mNext)
      mNext->mPrev = mPrev;
   mPrev = mNext = nullptr;
   mDead = true;
}

String GFXTextureObject::describeSelf() const
{
   return String::ToString(" (width: %4d, height: %4d)  profile: %s   creation path: %s", mTextureSize.x,
                           mTextureSize.y, mProfile ? mProfile->getName().utf8() : "", "");
}
