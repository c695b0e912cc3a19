// GuiProgressBitmapCtrl: a progress bar drawn from the pieces of the profile's bitmap array: one piece
// stretched to the fraction, or a left cap, a stretched middle and a right cap.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiProgressBitmapCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiProgressBitmapCtrl();

   static void initPersistFields();

   F32 getProgress() const { return mProgress; }
   /// Stores the name, waking the control again when it is awake.
   void setBitmap(const char* name);

   bool onWake() override;
   void preRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiProgressBitmapCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   StringTableEntry mBitmapName;
   F32 mProgress = 0.0f;
   S32 mNumberOfBitmaps = 0;
   S32 mDim = 0;
};
