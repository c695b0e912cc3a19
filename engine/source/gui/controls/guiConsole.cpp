// The console log view: rows grown as the log grows, the view kept at the bottom, lines coloured by level.
#include "gui/controls/guiConsole.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT(GuiConsole);

GuiConsole::GuiConsole()
{
   setExtent(Point2I(64, 64));
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

bool GuiConsole::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   return true;
}

S32 GuiConsole::widestLine(const ConsoleLogEntry* log, U32 size, S32 start, S32 end)
{
   if (start < 0 || end >= S32(size) || end < start || mFont.isNull())
      return 0;
   S32 widest = 0;
   for (S32 i = start; i <= end; ++i)
      widest = getMax(widest, S32(mFont->getStrWidth(log[i].mString)));
   return widest;
}

void GuiConsole::preRender()
{
   // The rows laid out so far are the grid's: the starting extent (64 high in cells 1 high) would count 64
   // rows that were never measured, and lines below that count would keep cells too narrow for them.
   const S32 rows = mSize.y;
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   if (S32(size) == rows || mFont.isNull())
   {
      Con::unlockLog();
      return;
   }
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   const bool atBottom =
      scroll && S64(getPosition().y) + getHeight() <= S64(scroll->getContentOrigin().y) + scroll->getContentExtent().y;
   const S32 width = widestLine(log, size, rows, S32(size) - 1) + 6;
   Con::unlockLog();
   if (width > mCellSize.x)
   {
      mCellSize.x = width;
      mCellSize.y = S32(mFont->getHeight());
   }
   setSize(Point2I(1, S32(size)));
   if (atBottom && size > 0)
      scrollCellVisible(Point2I(0, S32(size) - 1));
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   VARNOK_UNUSED(selected);
   VARNOK_UNUSED(mouseOver);
   GFXDevice* device = GFXDevice::get();
   if (!device || mFont.isNull())
      return;
   GFXDrawer* drawer = device->getDrawer();
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   if (cell.y >= 0 && U32(cell.y) < size)
   {
      const ConsoleLogEntry& entry = log[cell.y];
      switch (entry.mLevel)
      {
         case ConsoleLogEntry::Normal: drawer->setBitmapModulation(mProfile->mFontColors[0]); break;
         case ConsoleLogEntry::Warning: drawer->setBitmapModulation(mProfile->mFontColors[1]); break;
         case ConsoleLogEntry::Error: drawer->setBitmapModulation(mProfile->mFontColors[2]); break;
         default: break;
      }
      drawer->drawText(mFont, offset + Point2I(3, 0), entry.mString, mProfile->mFontColors);
   }
   Con::unlockLog();
}
