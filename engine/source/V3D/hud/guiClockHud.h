// GuiClockHud: a "mm:ss" clock over the game view, counting up from a base time or down from a maximum,
// on the platform's virtual clock.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "gui/core/guiControl.h"

class GuiClockHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Seconds: the clock reads time from now on.
   void setTime(F32 seconds);
   F32 getTime() const;
   void setTimeElapsed(bool elapsed) { mTimeElapsed = elapsed; }
   /// Seconds: a countdown of that length starts now.
   void setMaxTime(F32 seconds);
   /// Seconds left of the countdown, 0 once it has run out.
   F32 getRemainingTime() const;
   /// Seconds since the countdown began, at most its length.
   F32 getElapsedTime() const;
   /// The clock's text for a time in seconds: whole minutes and seconds, the hours dropped.
   static String formatTime(F32 seconds);

   DECLARE_CONOBJECT(GuiClockHud);
   DECLARE_CATEGORY("Gui Game");

private:
   bool mShowFill = true;
   bool mShowFrame = true;
   ColorF mFillColor = ColorF(0.0f, 0.0f, 0.0f, 0.5f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mTextColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);

   S32 mTimeOffset = 0; ///< ms
   S32 mMaxTime = 0;    ///< ms
   bool mTimeElapsed = false;
};
