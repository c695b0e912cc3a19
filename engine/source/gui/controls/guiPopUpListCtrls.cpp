// The open pop-up list's controls: the background's click, and the list's release, keys and rows.
#include "gui/controls/guiPopUpListCtrls.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiPopUpMenuBase.h"
#include "gui/core/guiControlProfile.h"
#include "platform/event.h"

#include <cstdio>
#include <string>

// Turns clicks and keys on an open list into the menu's closePopUp, which reads the selected row,
// reports it and deletes these controls. Handlers that close therefore hold their own control in
// memory until they return, and the menu is reached through a pointer that is tested first. For
// drawing, the list supplies a row's text and id, while the menu supplies its swatch and colour by
// row number.
GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* menu, GuiPopupTextListCtrl* list)
   : mMenu(menu), mList(list)
{
   mActive = true;
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // Closing deletes this control: its memory stays until this handler has returned.
   SimObjectHold hold(this);
   if (GuiPopUpMenuBase* menu = mMenu)
   {
      // Set before closing: while it is on, onCellSelected returns early, so a row selected in the
      // meantime is not reported.
      menu->setBackgroundPressed(true);
      menu->closePopUp();
   }
}

GuiPopupTextListCtrl::GuiPopupTextListCtrl(GuiPopUpMenuBase* menu) : mMenu(menu)
{
}

void GuiPopupTextListCtrl::closeMenu()
{
   if (GuiPopUpMenuBase* menu = mMenu)
      menu->closePopUp();
}

// Swallows the press; the row is chosen on release, in onMouseUp.
void GuiPopupTextListCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiPopupTextListCtrl::onMouseUp(const GuiEvent& event)
{
   SimObjectHold hold(this);
   selectCellByMouse(event);
   // Selecting a row can run script that deletes this list. The hold keeps the memory readable for
   // this test.
   if (!isDeleted())
      closeMenu();
}

void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   GuiPopUpMenuBase* menu = mMenu;
   if (menu && menu->isBackgroundPressed())
      return;
   char column[32], row[32];
   std::snprintf(column, sizeof(column), "%g", F64(cell.x));
   std::snprintf(row, sizeof(row), "%g", F64(cell.y));
   SimObjectPtr<GuiPopupTextListCtrl> self(this);
   if (isMethod("onSelect"))
      Con::executef4(this, "onSelect", column, row);
   if (!self.isNull())
      runCommand();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0)
   {
      if (U32(event.keyCode) == EngineKey::Return)
      {
         SimObjectHold hold(this);
         closeMenu();
         return true;
      }
      if (U32(event.keyCode) == EngineKey::Escape)
      {
         SimObjectHold hold(this);
         // With no row selected, closePopUp finds row -1 and reports onCancel. Return above leaves
         // the selection, so it confirms the current row.
         setSelectedCell(Point2I(-1, -1));
         closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiPopupTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDevice* device = GFXDevice::get();
   GuiPopUpMenuBase* menu = mMenu;
   if (!device || !menu || !mProfile || mFont.isNull() || cell.y < 0 || cell.y >= S32(getRowCount()))
      return;
   GFXDrawer* drawer = device->getDrawer();
   const RectI row(offset, mCellSize);
   if (mouseOver)
      drawer->drawRectFill(row, mProfile->mFillColorHL);
   if (selected)
      drawer->drawRectFill(row, mProfile->mFillColorSEL);

   const GuiPopUpMenuBase::PopUpEntry* entry = menu->entryOfRow(cell.y);
   const bool categories = menu->hasCategories();
   const bool category = categories && getEntry(U32(cell.y)).id == -1;
   S32 x = offset.x + mProfile->mTextOffset.x;
   if (entry && entry->usesColorBox)
   {
      const RectI box(x, offset.y + 2, 15, 10);
      drawer->drawRectFill(box, entry->colorBox);
      drawer->drawRect(box, ColorI(0, 0, 0, 255));
      // Text moves past the swatch: with a text offset of 4 the box starts at 4 and the text at 4
      // + 4 + 15 = 23.
      x += mProfile->mTextOffset.x + 15;
   }
   if (category)
      drawer->drawRectFill(row, mProfile->mFillColorHL);

   if (entry)
      drawer->setBitmapModulation(menu->entryColour(*entry, selected, mouseOver));
   const std::string& text = getEntry(U32(cell.y)).text;
   const size_t tab = text.find('\t');
   if (tab == std::string::npos)
   {
      // Entries sit 8 pixels in beneath the categories of the list.
      bool anyCategory = false;
      for (U32 i = 0; categories && !anyCategory && i < getRowCount(); ++i)
         anyCategory = getEntry(i).id == -1;
      const S32 indent = anyCategory && !category ? 8 : 0;
      drawer->drawText(mFont, Point2I(x + indent, offset.y), text.c_str(), mProfile->mFontColors, 9);
      return;
   }
   // Two columns: "name\tvalue\tmore" draws "name" at the left and "value" against the right edge;
   // anything after the second tab is not drawn.
   const std::string first = text.substr(0, tab);
   const size_t next = text.find('\t', tab + 1);
   const std::string second = text.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
   drawer->drawText(mFont, Point2I(x, offset.y), first.c_str(), mProfile->mFontColors, 9);
   const S32 secondWidth = S32(mFont->getStrWidth(second.c_str()));
   drawer->drawText(mFont, Point2I(offset.x + mCellSize.x - mProfile->mTextOffset.x - secondWidth, offset.y),
                    second.c_str(), mProfile->mFontColors, 9);
}

// --- the list of a menu with categories ----------------------------------------------------------------------

void GuiPopupTextListCtrlEx::onMouseUp(const GuiEvent& event)
{
   // A release on a category row is dropped, so the list stays open. The grid test comes first
   // because getEntry needs an existing row.
   const Point2I cell = cellAt(event.mousePoint);
   if (isCellInGrid(cell) && getEntry(U32(cell.y)).id == -1)
      return;
   Parent::onMouseUp(event);
}

void GuiPopupTextListCtrlEx::onMouseMove(const GuiEvent& event)
{
   GuiPopUpMenuBase* menu = mMenu;
   if (menu && menu->isMethod("onHotTrackItem"))
   {
      const Point2I cell = cellAt(event.mousePoint);
      char id[16];
      // Script gets -1 both for a category row and for a pointer outside the rows.
      std::snprintf(id, sizeof(id), "%d", isCellInGrid(cell) ? getEntry(U32(cell.y)).id : -1);
      SimObjectPtr<GuiPopupTextListCtrlEx> self(this);
      Con::executef3(menu, "onHotTrackItem", id);
      if (self.isNull())
         return;
   }
   Parent::onMouseMove(event);
}
