// The flat progress bar, and the fraction rules both progress bars share.
#include "gui/controls/guiProgressCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <cstdio>
#include <cstdlib>

// Fills part of a rectangle in proportion to a fraction and supplies the parsing, clamping and
// formatting that the bitmap bar uses as well. Script text and the console variable both pass
// through clampFraction, so the stored fraction stays within 0 to 1 and the fill never exceeds the
// control.
IMPLEMENT_CONOBJECT(GuiProgressCtrl);

F32 GuiProgress::clampFraction(F32 value)
{
   if (value > 1.0f)
      return 1.0f;
   // NaN fails both comparisons and ends here as 0. Testing for "below 0" instead would let it
   // through to the integer conversion in onRender.
   return value > 0.0f ? value : 0.0f;
}

F32 GuiProgress::parseFraction(const char* value)
{
   // strtod reads the leading number and ignores what follows, so "0.75abc" gives 0.75 and text
   // without a number gives 0.
   return clampFraction(value ? F32(std::strtod(value, nullptr)) : 0.0f);
}

const char* GuiProgress::formatFraction(F32 value)
{
   // %g keeps six significant digits, so a third reads back as 0.333333; 64 bytes hold that
   // easily.
   char* text = Con::getReturnBuffer(64);
   std::snprintf(text, 64, "%g", value);
   return text;
}

bool GuiProgress::followVariable(GuiControl* control, F32& progress)
{
   if (!control->getConsoleVariable()[0])
      return false;
   const F32 value = clampFraction(control->getFloatVariable());
   // Compared after clamping: a variable stuck at 1.7 counts as 1 and asks for a redraw once, not
   // on every frame.
   if (value == progress)
      return false;
   progress = value;
   return true;
}

void GuiProgressCtrl::initPersistFields()
{
   addGroup("Progress");
   addField("reverse", TypeBool, Offset(mReverse, GuiProgressCtrl));
   endGroup("Progress");
   Parent::initPersistFields();
}

void GuiProgressCtrl::preRender()
{
   // Not the text's own mirroring: the variable holds the fraction, not the caption.
   GuiContainer::preRender();
   if (GuiProgress::followVariable(this, mProgress))
      setUpdate();
}

const char* GuiProgressCtrl::getScriptValue()
{
   return GuiProgress::formatFraction(mProgress);
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
   mProgress = GuiProgress::parseFraction(value);
   setUpdate();
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      GFXDrawer* drawer = device->getDrawer();
      const S32 width = S32(mProgress * F32(getWidth()));
      if (width > 0)
      {
         // With offset 10, width 200 and fraction 0.25 the fill is 50 wide; reversed, it starts at
         // 10 + 200 - 50 = 160.
         const S32 x = mReverse ? offset.x + getWidth() - width : offset.x;
         drawer->drawRectFill(RectI(x, offset.y, width, getHeight()), mProfile->mFillColor);
      }
      if (mProfile->mBorder)
         drawer->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   }
   Parent::onRender(offset, updateRect);
}
