// The expression view: the expression evaluated every frame, its value split into lines and drawn.
#include "gui/controls/guiConsoleTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"

#include <string>

// Each preRender runs the expression as script, keeps its value in mResult and cuts it into lines,
// stored as parallel arrays of start offsets and lengths. onRender evaluates nothing and draws
// what the last preRender left. The font comes from the profile in onWake or setText and is let go
// in onSleep; without it the lines are still split, but neither measured nor drawn.
IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

void GuiConsoleTextCtrl::initPersistFields()
{
   addGroup("GuiConsoleTextCtrl");
   addField("expression", TypeRealString, Offset(mConsoleExpression, GuiConsoleTextCtrl));
   endGroup("GuiConsoleTextCtrl");
   Parent::initPersistFields();
}

void GuiConsoleTextCtrl::setText(const char* expression)
{
   mConsoleExpression = expression ? expression : "";
   if (mProfile)
      mFont = mProfile->mFont;
   setUpdate();
}

const char* GuiConsoleTextCtrl::getScriptValue()
{
   return mConsoleExpression.utf8();
}

void GuiConsoleTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiConsoleTextCtrl::preRender()
{
   // Cleared ahead of the early returns, so an empty expression or an empty value leaves no old
   // lines for onRender to draw.
   mStartLineOffset.clear();
   mLineLen.clear();
   if (mConsoleExpression.isEmpty())
   {
      mResult = "";
      return;
   }
   // The assignment gives the value a place to be read back from: "1 + 2" runs as
   // "$guiConsoleTextCtrlTemp = 1 + 2;". The variable is one global for every control of this
   // class, so it has to be read straight after the evaluation.
   const std::string script = std::string("$guiConsoleTextCtrlTemp = ") + mConsoleExpression.utf8() + ";";
   // The statement's value is the variable's.
   Con::evaluate(script.c_str(), false);
   mResult = Con::getVariable("$guiConsoleTextCtrlTemp");
   const char* text = mResult.utf8();
   const U32 length = U32(dStrlen(text));
   if (length == 0)
      return;
   U32 start = 0;
   // The loop goes one past the last character to close the final line, which has no newline of
   // its own: "ab\nc" gives offsets 0 and 3 with lengths 2 and 1. A trailing newline adds an empty
   // last line.
   for (U32 i = 0; i <= length; ++i)
   {
      if (i == length || text[i] == '\n')
      {
         mStartLineOffset.push_back(start);
         mLineLen.push_back(i - start);
         start = i + 1;
      }
   }
   if (mFont.isNull() || !mProfile)
      return;
   S32 widest = 0;
   for (size_t line = 0; line < mLineLen.size(); ++line)
      widest = getMax(widest, S32(mFont->measureBytes(text + mStartLineOffset[line], mLineLen[line])));
   const Point2I pad = mProfile->mTextOffset;
   // The text offset is counted on both sides: three lines of a font 14 high with an offset of (4,
   // 2) make the control 46 high.
   resize(getPosition(), Point2I(widest + 2 * pad.x, S32(mLineLen.size()) * S32(mFont->getHeight()) + 2 * pad.y));
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (device && mProfile)
   {
      GFXDrawer* drawer = device->getDrawer();
      const RectI bounds(offset, getExtent());
      if (mProfile->mOpaque)
         drawer->drawRectFill(bounds, mProfile->mFillColor);
      if (mProfile->mBorder)
         renderBorder(bounds, mProfile);
      if (!mFont.isNull())
      {
         drawer->setBitmapModulation(mProfile->mFontColors[0]);
         const char* text = mResult.utf8();
         for (size_t line = 0; line < mLineLen.size(); ++line)
         {
            const Point2I at = offset + Point2I(mProfile->mTextOffset.x,
                                                mProfile->mTextOffset.y + S32(line) * S32(mFont->getHeight()));
            // The length is passed because the lines lie inside mResult without terminators of
            // their own.
            drawer->drawTextN(mFont, at, text + mStartLineOffset[line], mLineLen[line], mProfile->mFontColors);
         }
      }
   }
   renderChildControls(offset, updateRect);
}
