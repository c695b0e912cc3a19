// GuiHealthBarHud: the control object's health (or energy) as a bar, horizontal in a wide control and
// filling upwards in a tall one, pulsing below a threshold.
#pragma once

#include "core/color.h"
#include "gui/core/guiControl.h"

class GuiHealthBarHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The fraction drawn last.
   F32 getValue() const { return mValue; }

   DECLARE_CONOBJECT(GuiHealthBarHud);
   DECLARE_CATEGORY("Gui Game");

private:
   ColorF mFillColor = ColorF(0.0f, 0.0f, 0.0f, 0.5f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   S32 mPulseRate = 0; ///< ms a pulse takes; 0 does not pulse
   F32 mPulseThreshold = 0.3f;
   bool mShowFill = true;
   bool mShowFrame = true;
   bool mDisplayEnergy = false;

   F32 mValue = 0.0f;
};
