// An open menu's list and its background layers.
#include "gui/editor/guiMenuTextListCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/guiMenuBar.h"
#include "platform/event.h"

IMPLEMENT_CONOBJECT(GuiMenuTextListCtrl);
IMPLEMENT_CONOBJECT(GuiMenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiSubmenuBackgroundCtrl);

// --- the list -----------------------------------------------------------------------------------------------

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event)
{
   // Closing deletes this list: its memory stays until the handler returns.
   SimObjectHold hold(this);
   selectCellByMouse(event);
   if (!isDeleted())
      if (GuiMenuBar* bar = mMenuBar)
         bar->closeMenu();
}

void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event)
{
   onMouseDown(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0)
   {
      const U32 key = U32(event.keyCode);
      if (key == EngineKey::Return || key == EngineKey::Escape)
      {
         SimObjectHold hold(this);
         if (key == EngineKey::Escape)
            setSelectedCell(Point2I(-1, -1));
         if (GuiMenuBar* bar = mMenuBar)
            bar->closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   Parent::onCellHighlighted(cell);
   if (!mIsSubmenu)
      if (GuiMenuBar* bar = mMenuBar)
         bar->highlightedRow(cell.y);
}

void GuiMenuTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDevice* device = GFXDevice::get();
   GuiMenuBar* bar = mMenuBar;
   if (!device || !bar || !mProfile || cell.y < 0 || cell.y >= S32(getRowCount()))
      return;
   GFXDrawer* drawer = device->getDrawer();
   const std::string& text = getEntry(U32(cell.y)).text;
   const bool active = getEntry(U32(cell.y)).active;
   // "%c%c\t%s\t%s": bitmap, submenu mark, item text, accelerator.
   const bool separator = text.size() >= 5 && text.compare(2, 3, "\t-\t") == 0 && text.size() == 5;
   if (separator)
   {
      const S32 y = offset.y + mCellSize.y / 2;
      drawer->drawLine(Point2I(offset.x, y), Point2I(offset.x + mCellSize.x, y), ColorI(128, 128, 128, 255));
      drawer->drawLine(Point2I(offset.x, y + 1), Point2I(offset.x + mCellSize.x, y + 1), ColorI(255, 255, 255, 255));
   }
   else
      Parent::onRenderCell(offset, cell, selected, mouseOver);

   const U8 bitmapChar = text.empty() ? 1 : U8(text[0]);
   if (bitmapChar != 1)
   {
      const RectI* rects = bar->bitmapRect(S32(bitmapChar) - 2);
      if (rects && mProfile->mTextureObject)
      {
         const RectI& r = rects[!active ? 2 : selected || mouseOver ? 1 : 0];
         const Point2I box = bar->getMaxBitmapSize();
         drawer->clearBitmapModulation();
         drawer->drawBitmapSR(mProfile->mTextureObject,
                              Point2I(offset.x + (box.x - r.extent.x) / 2, offset.y + (box.y - r.extent.y) / 2), r);
      }
   }
   if (text.size() > 1 && text[1] == 2)
   {
      const F32 right = F32(offset.x + mCellSize.x), middle = F32(offset.y + mCellSize.y / 2);
      GFXStateBlockDesc desc;
      desc.setBlend(true);
      const ColorI& colour = selected || mouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];
      drawer->drawTriangle(desc, Point3F(right - 12, middle - 4, 0), Point3F(right - 4, middle, 0),
                           Point3F(right - 12, middle + 4, 0), colour);
   }
}

// --- backgrounds --------------------------------------------------------------------------------------------

GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list)
   : mMenuBar(bar), mTextList(list)
{
   mActive = true;
}

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   SimObjectHold hold(this);
   if (GuiMenuTextListCtrl* list = mTextList)
      list->setSelectedCell(Point2I(-1, -1));
   if (GuiMenuBar* bar = mMenuBar)
      bar->closeMenu(true);
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   GuiMenuBar* bar = mMenuBar;
   if (!root || !bar)
      return;
   if (root->findHitControl(event.mousePoint, getLayer() - 1) != bar)
      return;
   GuiMenuBar::Menu* title = bar->findHitMenu(event.mousePoint);
   if (!title || title == bar->getMouseDownMenu())
      return;
   SimObjectHold hold(this);
   bar->switchToMenu(title);
}

bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   GuiControl* hit = findHitControl(parentCoordPoint - getPosition(), -1);
   return hit && hit != this;
}
