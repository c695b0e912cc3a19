// The HUD clock: its times against the platform's virtual clock, and the centred "mm:ss" text.
#include "V3D/hud/guiClockHud.h"

#include "console/consoleTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformTime.h"

#include <algorithm>

// Keeps times in milliseconds against the virtual clock and draws one of them as centred text.
// setTime and setMaxTime both write mTimeOffset, but with different meanings: for getTime it is
// the amount to add to the clock, while for the remaining and elapsed times it is the moment the
// countdown began. The setter called last therefore decides which getters give a meaningful
// result. onRender picks the elapsed or the remaining time by mTimeElapsed.
IMPLEMENT_CONOBJECT(GuiClockHud);

namespace
{
   /// The virtual clock, widened so that differences never overflow.
   S64 now()
   {
      return S64(Platform::getVirtualMilliseconds());
   }
}

void GuiClockHud::initPersistFields()
{
   addGroup("Misc");
   addField("showFill", TypeBool, Offset(mShowFill, GuiClockHud));
   addField("showFrame", TypeBool, Offset(mShowFrame, GuiClockHud));
   addField("fillColor", TypeColorF, Offset(mFillColor, GuiClockHud));
   addField("frameColor", TypeColorF, Offset(mFrameColor, GuiClockHud));
   addField("textColor", TypeColorF, Offset(mTextColor, GuiClockHud));
   endGroup("Misc");
   Parent::initPersistFields();
}

void GuiClockHud::setTime(F32 seconds)
{
   mTimeOffset = S32(S64(seconds * 1000.0f) - now());
}

// The sum is cut to 32 bits, so an offset that wrapped when setTime narrowed it still comes out
// right modulo 2^32 ms.
F32 GuiClockHud::getTime() const
{
   return F32(U32(now() + mTimeOffset)) / 1000.0f;
}

void GuiClockHud::setMaxTime(F32 seconds)
{
   mMaxTime = S32(seconds * 1000.0f);
   mTimeOffset = S32(now());
}

F32 GuiClockHud::getRemainingTime() const
{
   // With setMaxTime(90) called at 5000 ms, the clock at 35000 ms gives 90000 + 5000 - 35000 =
   // 60000, or 60 seconds. A clock reading from before the start would make left exceed the
   // maximum, and that also returns 0.
   const S64 left = S64(mMaxTime) + mTimeOffset - now();
   return left < 0 || left > mMaxTime ? 0.0f : F32(left) / 1000.0f;
}

F32 GuiClockHud::getElapsedTime() const
{
   return F32(std::min<S64>(mMaxTime, now() - mTimeOffset)) / 1000.0f;
}

String GuiClockHud::formatTime(F32 seconds)
{
   // For 3725 seconds the hour is dropped, 125 seconds remain and the text is "02:05".
   const S32 whole = S32(seconds);
   return String::ToString("%02d:%02d", (whole % 3600) / 60, whole % 60);
}

void GuiClockHud::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   if (mShowFill)
      drawer->drawRectFill(updateRect, mFillColor.toColorI());

   const String text = formatTime(mTimeElapsed ? getElapsedTime() : getRemainingTime());

   if (mProfile && mProfile->mFont)
   {
      GFont* font = mProfile->mFont;
      const Point2I at(offset.x + (getWidth() - S32(font->getStrWidth(text.utf8()))) / 2,
                       offset.y + (getHeight() - S32(font->getHeight())) / 2);
      // The modulation colours the text and stays set in the drawer, so it is cleared before
      // anything else is drawn.
      drawer->setBitmapModulation(mTextColor.toColorI());
      drawer->drawText(font, at, text.utf8());
      drawer->clearBitmapModulation();
   }

   if (mShowFrame)
      drawer->drawRect(updateRect, mFrameColor.toColorI());
}

// The counts 3, 3 include the function name and the object, so argv[2] is the first real argument.
ConsoleMethod(GuiClockHud, setTime, void, 3, 3, "(time in sec)Sets the current base time for the clock.")
{
   object->setTime(F32(dAtof(argv[2])));
}

ConsoleMethod(GuiClockHud, getTime, F32, 2, 2, "()Returns current time in secs.")
{
   return object->getTime();
}

ConsoleMethod(GuiClockHud, setTimeElapsed, void, 3, 3, "(bool elapsed)Sets time elapsed.")
{
   object->setTimeElapsed(stringToBool(argv[2]));
}

ConsoleMethod(GuiClockHud, setMaxTime, void, 3, 3, "(time in sec)Sets the maximum time for the clock.")
{
   object->setMaxTime(F32(dAtof(argv[2])));
}

ConsoleMethod(GuiClockHud, getRemainingTime, F32, 2, 2, "()Returns remaining time in secs.")
{
   return object->getRemainingTime();
}

ConsoleMethod(GuiClockHud, getElapsedTime, F32, 2, 2, "()Returns elapsed time in secs.")
{
   return object->getElapsedTime();
}
