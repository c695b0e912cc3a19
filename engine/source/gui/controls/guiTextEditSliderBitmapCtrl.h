// GuiTextEditSliderBitmapCtrl: the numeric edit whose arrows are cells 0 to 3 of the profile's bitmap
// array (up held, up, down held, down).
#pragma once

#include "gui/controls/guiTextEditSliderBase.h"

class GuiTextEditSliderBitmapCtrl : public GuiTextEditSliderBase
{
   typedef GuiTextEditSliderBase Parent;

public:
   GuiTextEditSliderBitmapCtrl();
   static void initPersistFields();

   /// Counts the profile's bitmap-array cells.
   bool onWake() override;

   S32 getNumBitmaps() const { return mNumBitmaps; }

   DECLARE_CONOBJECT(GuiTextEditSliderBitmapCtrl);
   DECLARE_CATEGORY("Gui Text");

protected:
   void renderArrows(Point2I offset, GFXDrawer* drawer) override;
   S32 mNumBitmaps = 0;
   /// Kept for GUI files only: the arrows come from the profile.
   StringTableEntry mBitmapName;

   /// Declines: the turn is not this control's.
   bool onWheelDeclined(const GuiEvent& event, bool up) override;
};
