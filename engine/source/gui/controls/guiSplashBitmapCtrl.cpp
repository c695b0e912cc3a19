// The picture splash: loading, fitting and the timed fade.
#include "gui/controls/guiSplashBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"
#include "gui/core/guiClock.h"

// Shows a single picture that fades in, holds and fades out. setBitmap keeps the name and loads
// the texture; onSleep releases the texture and onWake loads it again from that name. startSplash
// records the tick count from which each renderSplash derives the fade, so it has to run before
// the item plays. When the fade reports its end, the item is marked done and finishSplash passes
// control on to the manager.
IMPLEMENT_CONOBJECT(guiSplashBitmapCtrl);

void guiSplashBitmapCtrl::initPersistFields()
{
   GuiControl::initPersistFields(); // "done" stays the base item's own field
   addGroup("2. Bitmap Splash");
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, guiSplashBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, guiSplashBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, guiSplashBitmapCtrl));
   addField("bitmap", TypeFilename, Offset(mBitmapName, guiSplashBitmapCtrl));
   addField("fitscreen", TypeBool, Offset(mFitScreen, guiSplashBitmapCtrl));
   endGroup("2. Bitmap Splash");
}

void guiSplashBitmapCtrl::setBitmap(const char* name)
{
   // A null name is stored as the empty one, so the test below can always read a character.
   mBitmapName = StringTable::insert(name ? name : "");
   if (!*mBitmapName)
      mTexture = nullptr;
   else
      mTexture.set(String(mBitmapName), &GFXDefaultGUIProfile,
                   String::ToString("%s() - mTextureObject (line %d)", "guiSplashBitmapCtrl::setBitmap", 276));
   setUpdate();
}

bool guiSplashBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setBitmap(mBitmapName);
   return true;
}

void guiSplashBitmapCtrl::onSleep()
{
   mTexture = nullptr;
   Parent::onSleep();
}

void guiSplashBitmapCtrl::renderEditor(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   drawLabel(offset, "Splash Bitmap Item");
}

RectI guiSplashBitmapCtrl::fitToScreen(Point2I offset)
{
   VARNOK_UNUSED(offset);
   // The size is read from the texture at the first playing pass and not again while the saved
   // bounds are kept, so a picture set later is stretched into the existing rectangle.
   return fitPicture(mTexture, mFitScreen);
}

void guiSplashBitmapCtrl::startSplash()
{
   mStarted = true;
   // Needed for a replay: the previous run left mDone set, and onRender draws nothing while it is.
   mDone = false;
   setVisible(true);
   mStartTime = GuiClock::getTickCount();
}

void guiSplashBitmapCtrl::renderSplash(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   bool finished = false;
   const U8 fade = GuiFadeinBitmapCtrl::overlayAlpha(GuiClock::getTickCount() - mStartTime, U32(mFadeinTime),
                                                     U32(mWaitTime), U32(mFadeoutTime), &finished);
   if (finished)
      mDone = true;
   drawFadedPicture(RectI(offset, getExtent()), mTexture, fade);
   // Follows the drawing, so the final pass still shows the picture before the manager moves on.
   if (mDone)
      finishSplash();
   // Undoes the alpha that drawFadedPicture left set on the drawer.
   GFXDevice::get()->getDrawer()->clearBitmapModulation();
}

ConsoleMethod(guiSplashBitmapCtrl, setBitmap, void, 2, 3, "(string filename)Set the bitmap displayed in the control.")
{
   char filename[1024] = "";
   if (argc > 2)
      Con::expandScriptFilename(filename, sizeof(filename), argv[2]);
   object->setBitmap(filename);
}

ConsoleMethod(guiSplashBitmapCtrl, setFitScreen, void, 3, 3, "Sets the splash item to fill the screen with the image.")
{
   object->setFitScreen(dStricmp(argv[2], "true") == 0 || dAtoi(argv[2]) != 0);
}

ConsoleMethod(guiSplashBitmapCtrl, getFitScreen, bool, 2, 2, "")
{
   return object->getFitScreen();
}
