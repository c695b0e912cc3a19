// guiSplashBitmapCtrl: a splash screen of one picture that fades in, holds and fades away, centred at its
// own size or stretched over the screen.
#pragma once

#include "core/stringTable.h"
#include "gui/controls/guiSplashItemCtrl.h"

class guiSplashBitmapCtrl : public guiSplashItemCtrl
{
   typedef guiSplashItemCtrl Parent;

public:
   static void initPersistFields();

   /// Stores the name and loads it (awake or not); an empty name drops the picture.
   void setBitmap(const char* name);
   void setFitScreen(bool fit) { mFitScreen = fit; }
   bool getFitScreen() const { return mFitScreen; }
   GFXTextureObject* getTexture() const { return mTexture; }

   void renderEditor(Point2I offset, const RectI& updateRect) override;
   void renderSplash(Point2I offset, const RectI& updateRect) override;
   RectI fitToScreen(Point2I offset) override;
   void startSplash() override;
   bool onWake() override;
   void onSleep() override;

   DECLARE_CONOBJECT(guiSplashBitmapCtrl);
   DECLARE_CATEGORY("Gui Splash");
   DECLARE_DESCRIPTION("A splash control that renders an image as a splash screen.\n"
                       "This must be added as a child of the duiSplashMgrCtrl.");

private:
   S32 mFadeinTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeoutTime = 1000;
   StringTableEntry mBitmapName = StringTable::insert("");
   bool mFitScreen = false;
   U32 mStartTime = 0;
   GFXTexHandle mTexture;
};
