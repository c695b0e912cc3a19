// GuiProgressCtrl: a bar that fills the part of its rectangle given by a fraction between 0 and 1 in the
// profile's fill colour, from the left or, reversed, from the right; its caption is drawn over it.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   static void initPersistFields();

   F32 getProgress() const { return mProgress; }

   /// Follows the mirrored variable, clamped to 0..1.
   void preRender() override;
   const char* getScriptValue() override;
   /// The value read as a number and clamped: above 1 gives 1, anything not above 0 gives 0.
   void setScriptValue(const char* value) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiProgressCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   F32 mProgress = 0.0f;
   bool mReverse = false;
};

namespace GuiProgress
{
   /// A fraction clamped to 0..1; NaN gives 0.
   F32 clampFraction(F32 value);
   /// The value read as a number, clamped.
   F32 parseFraction(const char* value);
   /// The fraction as script sees it ("%g").
   const char* formatFraction(F32 value);
   /// Takes the control's mirrored variable, clamped, into progress; true when that changed it.
   bool followVariable(GuiControl* control, F32& progress);
}
