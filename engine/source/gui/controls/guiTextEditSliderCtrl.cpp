// The numeric edit with drawn arrows.
#include "gui/controls/guiTextEditSliderCtrl.h"

#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"

// Draws the arrow column from lines and triangles, and adds to the base class's arrow handling a
// script callback, a text selection at the release and the passing on of declined wheel turns.
IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

void GuiTextEditSliderCtrl::initPersistFields()
{
   addSliderFields();
   GuiTextEditCtrl::initPersistFields();
}

void GuiTextEditSliderCtrl::onArrowClicked(F32 valueAtPress)
{
   if (mValue != valueAtPress && isMethod("onClick"))
      Con::executef2(this, "onClick");
}

void GuiTextEditSliderCtrl::onArrowReleased()
{
   // Works only while mArrowState still holds the press; called after a reset to ArrowNone it
   // would select nothing.
   if (mArrowState != ArrowNone)
      selectAllText();
}

bool GuiTextEditSliderCtrl::onWheelDeclined(const GuiEvent& event, bool up)
{
   GuiControl* parent = getParent();
   if (!parent)
      return false;
   return up ? parent->onMouseWheelUp(event) : parent->onMouseWheelDown(event);
}

void GuiTextEditSliderCtrl::renderArrows(Point2I offset, GFXDrawer* drawer)
{
   const S32 x1 = offset.x + getWidth() - ArrowColumn;
   const S32 y = offset.y, height = getHeight(), mid = offset.y + getHeight() / 2;
   drawer->drawRectFill(Point2I(x1 + 1, y + 1), Point2I(x1 + 13, y + height - 1), mProfile->mFillColor);
   drawer->drawLine(Point2I(x1, y), Point2I(x1, y + height), mProfile->mFontColors[0]);
   drawer->drawLine(Point2I(x1, mid), Point2I(x1 + ArrowColumn, mid), mProfile->mFontColors[0]);

   const bool upHeld = mArrowState == ArrowUpHeld, downHeld = mArrowState == ArrowDownHeld;
   // A held arrow moves one pixel away from the middle line: with y 0 and height 20 the upper
   // triangle spans 2 to 9 at rest and 1 to 8 when held, the lower one 12 to 18 and 13 to 19.
   const F32 upTip = F32(upHeld ? y + 1 : y + 2), upBase = F32(upHeld ? mid - 2 : mid - 1);
   const F32 downTip = F32(downHeld ? y + height - 1 : y + height - 2), downBase = F32(downHeld ? mid + 3 : mid + 2);
   PrimBuild::begin(GFXTriangleList, 6);
   PrimBuild::color(ColorI(0, 0, 0, 255));
   PrimBuild::vertex2f(F32(x1 + 7), upTip);
   PrimBuild::vertex2f(F32(x1 + 11), upBase);
   PrimBuild::vertex2f(F32(x1 + 3), upBase);
   PrimBuild::vertex2f(F32(x1 + 7), downTip);
   PrimBuild::vertex2f(F32(x1 + 11), downBase);
   PrimBuild::vertex2f(F32(x1 + 3), downBase);
   PrimBuild::end();
}
