// GuiSeparatorCtrl: the thin etched line between groups of controls in editor panels, vertical or
// horizontal, optionally with a caption at the start of a horizontal line.
#pragma once

#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum Type : S32
   {
      Vertical = 0,
      Horizontal = 1,
   };

   GuiSeparatorCtrl();
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiSeparatorCtrl);
   DECLARE_CATEGORY("Gui Other");

private:
   StringTableEntry mText;
   S32 mSeparatorType = Vertical;
   S32 mMargin = 2;
   bool mInvisible = false;
   S32 mTextLeftMargin = 0;
};
