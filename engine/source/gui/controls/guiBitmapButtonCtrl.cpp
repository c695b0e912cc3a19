// Bitmap buttons: the state pictures and their fall-backs, and drawing with and without the text.
#include "gui/controls/guiBitmapButtonCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

namespace
{
   bool loadPicture(GFXTexHandle& texture, const String& path)
   {
      return texture.set(path, &GFXDefaultGUIProfile, "GuiBitmapButtonCtrl state");
   }
}

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(StringTable::insert(""))
{
   mBounds.extent.set(140, 30);
}

void GuiBitmapButtonCtrl::initPersistFields()
{
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
   Parent::initPersistFields();
}

// --- the pictures --------------------------------------------------------------------------------------------

void GuiBitmapButtonCtrl::releaseTextures()
{
   mTextureNormal = nullptr;
   mTextureHighlight = nullptr;
   mTextureDepressed = nullptr;
   mTextureInactive = nullptr;
}

bool GuiBitmapButtonCtrl::loadTextures(const char* name)
{
   const String base(name);
   releaseTextures();
   if (!loadPicture(mTextureNormal, base))
      loadPicture(mTextureNormal, base + "_n");
   if (!loadPicture(mTextureHighlight, base + "_h"))
      mTextureHighlight = mTextureNormal;
   if (!loadPicture(mTextureDepressed, base + "_d"))
      mTextureDepressed = mTextureHighlight;
   if (!loadPicture(mTextureInactive, base + "_i"))
      mTextureInactive = mTextureNormal;
   return mTextureNormal || mTextureHighlight || mTextureDepressed || mTextureInactive;
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable::insert(name ? name : "");
   if (!mAwake)
      return;
   if (!mBitmapName[0])
      releaseTextures();
   else if (dStricmp(mBitmapName, "texhandle") != 0 && !loadTextures(mBitmapName))
   {
      Con::warnf("GFXTextureManager::createTexture - Unable to load Texture: %s_i", mBitmapName);
      // The stand-in picture is tried once; without it the button draws as a text button.
      mBitmapName = StringTable::insert(UnavailableBitmap);
      if (!loadTextures(mBitmapName))
         releaseTextures();
   }
   setUpdate();
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   if (dStricmp(mBitmapName, "texhandle") != 0)
      releaseTextures();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   if (getExtent() == Point2I(0, 0) && mTextureNormal)
      setExtent(Point2I(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight())));
}

// --- drawing -------------------------------------------------------------------------------------------------

S32 GuiBitmapButtonCtrl::renderState() const
{
   if (!mActive)
      return 3;
   if (mDepressed || mStateOn)
      return 2;
   return mMouseOver ? 1 : 0;
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXTextureObject* texture = nullptr;
   switch (renderState())
   {
      case 0: texture = mTextureNormal; break;
      case 1: texture = mTextureHighlight ? mTextureHighlight : mTextureNormal; break;
      case 2: texture = mTextureDepressed; break;
      default: texture = mTextureInactive ? mTextureInactive : mTextureNormal; break;
   }
   GFXDevice* device = GFXDevice::get();
   if (!texture || !device)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   drawer->drawBitmapStretch(texture, RectI(offset, getExtent()));
   renderChildControls(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXTextureObject* texture = nullptr;
   switch (renderState())
   {
      case 0: texture = mTextureNormal; break;
      case 1: texture = mTextureHighlight; break;
      case 2: texture = mTextureDepressed; break;
      default: texture = mTextureInactive ? mTextureInactive : mTextureNormal; break;
   }
   GFXDevice* device = GFXDevice::get();
   if (!texture || !device || !mProfile)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   drawer->drawBitmapStretch(texture, RectI(offset, getExtent()));
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   Point2I textAt = offset + mProfile->mTextOffset;
   if (mDepressed)
      textAt += Point2I(1, 1);
   renderJustifiedText(textAt, getExtent(), mText);
   renderChildControls(offset, updateRect);
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   object->setBitmap(argv[2]);
}
