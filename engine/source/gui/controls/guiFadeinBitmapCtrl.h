// GuiFadeinBitmapCtrl: a picture that comes out of black, shows for a while and goes back to black,
// timed from wake on the GUI's tick clock; "onDone" runs on every frame drawn after the end.
#pragma once

#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   static void initPersistFields();

   /// The black overlay's alpha after elapsed milliseconds of the fade-in, wait and fade-out.
   static U8 overlayAlpha(U32 elapsed, U32 fadein, U32 wait, U32 fadeout, bool* finished = nullptr);

   bool onWake() override;
   void preRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
   DECLARE_CATEGORY("Gui Images");
   DECLARE_DESCRIPTION("A control that shows a bitmap.  It fades the bitmap in a set amount of time,\n"
                       "then waits a set amount of time, and finally fades the bitmap back out in\n"
                       "another set amount of time.");

protected:
   S32 mFadeinTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeoutTime = 1000;
   bool mDone = false;
   U32 mWakeTime = 0;
};
