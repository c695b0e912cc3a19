// GuiIdleCamFadeBitmapCtrl: a picture whose own alpha rises after "fadeIn" and falls after "fadeOut",
// timed on the GUI's tick clock; before the first fade it is drawn fully transparent.
#pragma once

#include "gui/controls/guiBitmapCtrl.h"

class GuiIdleCamFadeBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   static void initPersistFields();

   void fadeIn();
   void fadeOut();

   bool onWake() override;
   void preRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiIdleCamFadeBitmapCtrl);
   DECLARE_CATEGORY("Gui Images");

protected:
   S32 mFadeinTime = 1000;
   S32 mFadeoutTime = 1000;
   bool mDone = false;
   U32 mFadeStart = 0;
   bool mFadingIn = false;
   bool mFadingOut = false;
};
