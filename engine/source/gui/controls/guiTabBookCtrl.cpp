// Tab books: the rows of tabs, page selection, reordering by drag, and where stray children go.
#include "gui/controls/guiTabBookCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/guiEditCtrl.h"
#include "math/mMathFn.h"

// Shows one page at a time under one or more rows of clickable tabs. mPages holds a header per
// page child, in child order, and layoutTabs turns those headers into tab rectangles plus mTabRect
// for the strip and mPageRect for the page area. Adding, removing or reordering a page updates the
// headers first, then lays out the tabs, then goes through selectPage, which sets visibility and
// tells script. Mouse handling and drawing work from the rectangles of the last layout, so a
// change to headers or tab size needs layoutTabs before either runs.
IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace
{
   const EnumTable::Enums gTabPositionEnums[] = {
      {GuiTabBookCtrl::AlignTop, "Top"},
      {GuiTabBookCtrl::AlignBottom, "Bottom"},
   };
   const EnumTable gTabPositionTable(2, gTabPositionEnums);
}

GuiTabBookCtrl::GuiTabBookCtrl()
{
   mBounds.extent.set(400, 300);
   mIsContainer = true;
   mPages.reserve(12);
}

void GuiTabBookCtrl::initPersistFields()
{
   addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &gTabPositionTable);
   addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
   addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
   addField("AllowReorder", TypeBool, Offset(mAllowReorder, GuiTabBookCtrl));
   addField("FrontTabPadding", TypeS32, Offset(mFrontTabPadding, GuiTabBookCtrl));
   Parent::initPersistFields();
}

// Callers pass the result of a dynamic_cast directly: a child that is no page becomes null,
// matches no header and gives -1.
S32 GuiTabBookCtrl::headerIndex(const GuiTabPageCtrl* page) const
{
   for (U32 i = 0; i < mPages.size(); ++i)
      if (mPages[i].page == page)
         return S32(i);
   return -1;
}

// Stays 0 until onWake has built the profile's bitmap array, which makes the drawing fall back to
// plain fills.
S32 GuiTabBookCtrl::bitmapCount() const
{
   return mHasBitmapArray && mProfile ? S32(mProfile->mBitmapArrayRects.size()) : 0;
}

// --- pages --------------------------------------------------------------------------------------------------

void GuiTabBookCtrl::addPage()
{
   auto* page = new GuiTabPageCtrl;
   page->setDataField(StringTable::insert("profile"), nullptr, "GuiTabPageProfile");
   if (!page->registerObject())
   {
      delete page;
      return;
   }
   char name[64];
   // The name combines both ids, so it is built after registration: book 1200 and page 1205 give
   // "TabBookPage1200_1205".
   std::snprintf(name, sizeof(name), "TabBookPage%d_%d", S32(getId()), S32(page->getId()));
   page->assignName(name);
   // Adding the page runs onChildAdded, which makes its tab and selects it.
   addObject(page);
}

void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   // Stays -1 when the page is null or not in the book; every page is then hidden, while
   // mActivePage keeps its value.
   mSelectedPageNum = -1;
   // Held weakly: the callback runs script.
   Vector<SimObjectPtr<GuiTabPageCtrl>> pages;
   for (const TabHeader& header : mPages)
      pages.push_back(header.page);
   // The callback may delete the book as well, so the loop and the final flag test this pointer
   // before they touch a member.
   SimObjectPtr<GuiTabBookCtrl> self(this);
   for (U32 i = 0; i < pages.size() && self; ++i)
   {
      GuiTabPageCtrl* each = pages[i];
      if (!each)
         continue;
      if (each == page)
      {
         // The page, its visibility and its number are set before the callback, so script that
         // asks for the selected page gets the new one. Pages later in the list are hidden after
         // the callback returns.
         mActivePage = each;
         each->setVisible(true);
         mSelectedPageNum = S32(i);
         if (isMethod("onTabSelected"))
         {
            char index[16];
            std::snprintf(index, sizeof(index), "%u", i);
            Con::executef4(this, "onTabSelected", each->getText(), index);
         }
      }
      else
         each->setVisible(false);
   }
   if (self)
      setLayoutFlag(childLayoutDirty);
}

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   if (auto* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      TabHeader header;
      header.page = page;
      // The header goes in before the layout because the new tab may open another row and shrink
      // mPageRect, which the page is then fitted to.
      mPages.push_back(header);
      layoutTabs();
      if (page->getFitBook())
         page->resize(mPageRect.point, mPageRect.extent);
      selectPage(page);
      return;
   }

   // A child that is not a page gets no tab; it is handed to the active page or, failing that, to
   // the book's parent.
   Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   if (mActivePage)
   {
      mActivePage->addObject(child);
      return;
   }
   Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
              "control to, placing on parent");
   // Without a parent either, the child stays in the book: there is nowhere else to keep it.
   if (GuiControl* parent = getParent())
      parent->addObject(child);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   const S32 index = headerIndex(dynamic_cast<GuiTabPageCtrl*>(child));
   if (index < 0)
      return;
   // The header is erased before the layout and the selection, so neither of them visits the
   // departing page.
   mPages.erase(U32(index));
   if (mActivePage == child)
      mActivePage = nullptr;
   if (mHoverTab == child)
      mHoverTab = nullptr;
   layoutTabs();
   // Keeps the number inside the shortened list. With the last of three pages selected and
   // removed, min(2, 1) selects the new last page; when the only page goes, min(0, -1) gives -1
   // and nothing is selected.
   mSelectedPageNum = getMin(mSelectedPageNum, S32(mPages.size()) - 1);
   if (mSelectedPageNum != -1)
      selectPage(mPages[U32(mSelectedPageNum)].page);
}

bool GuiTabBookCtrl::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   GuiTabPageCtrl* selected = mActivePage;
   const S32 from = headerIndex(dynamic_cast<GuiTabPageCtrl*>(object));
   if (headerIndex(dynamic_cast<GuiTabPageCtrl*>(target)) < 0)
      return false;
   if (from >= 0)
   {
      // The tabs keep the children's order: the moved tab goes right before the target's.
      const TabHeader moved = mPages[U32(from)];
      mPages.erase(U32(from));
      // The target is looked up again because the erase may have shifted it. Moving A before C in
      // A B C leaves B C, finds C at 1 and gives B A C.
      mPages.insert(U32(headerIndex(static_cast<GuiTabPageCtrl*>(target))), moved);
   }
   layoutTabs();
   // The page stays the same but its number may have changed, and selectPage works that out again;
   // it also calls onTabSelected once more.
   selectPage(selected);
   return true;
}

// --- layout -------------------------------------------------------------------------------------------------

S32 GuiTabBookCtrl::tabTextWidth(GuiTabPageCtrl* page)
{
   if (!page || !page->getText()[0] || !mProfile || mProfile->mFont.isNull())
      return mMinTabWidth;
   return S32(mProfile->mFont->getStrWidth(page->getText()));
}

// Fills rows from the left and starts a new one when a tab would pass the right edge; an exact fit
// stays. The front padding applies to the first row alone. Each row is balanced when the next one
// starts, so the last row keeps its natural widths. In a book 400 wide, three tabs of 150 make a
// first row of two, stretched to 200 each, and a second row with one tab of 150.
void GuiTabBookCtrl::layoutTabs()
{
   const S32 width = getWidth(), height = getHeight();
   if (mPages.empty() || mTabHeight <= 0)
   {
      mPageRect.set(0, 0, width, height);
      return;
   }

   // Rows of the last pass would count tabs not yet placed in this one when a row is balanced.
   for (TabHeader& header : mPages)
      header.row = header.column = -1;

   S32 row = 0, column = 0;
   S64 x = mFrontTabPadding;
   for (TabHeader& header : mPages)
   {
      const S64 w = getMax(S64(tabTextWidth(header.page)) + 2 * S64(mTabMargin), S64(mMinTabWidth));
      if (x + w > width)
      {
         balanceTabRow(row, saturateS32(x));
         ++row;
         column = 0;
         x = 0;
      }
      // Bottom tabs stack upwards from the edge: with a height of 300 and tabs 20 high, row 0 lies
      // at 280 and row 1 at 260.
      const S64 y = mTabPosition == AlignBottom ? S64(height) - S64(row + 1) * mTabHeight : S64(row) * mTabHeight;
      header.row = row;
      header.column = column++;
      header.rect.set(saturateS32(x), saturateS32(y), saturateS32(w), mTabHeight);
      x += w;
   }

   const S32 h = saturateS32(S64(mTabHeight) * (row + 1));
   if (mTabPosition == AlignBottom)
   {
      mTabRect.set(0, saturateS32(S64(height) - h), width, h);
      mPageRect.set(0, 0, width, saturateS32(S64(height) - h));
   }
   else
   {
      mTabRect.set(0, 0, width, h);
      mPageRect.set(0, h, width, saturateS32(S64(height) - h));
   }
}

// Shares the row's spare width equally and moves each tab by the growth of those before it. Three
// tabs of 120 in a width of 400 grow by 40 / 3 = 13 each, and the row ends at 399, as the
// remainder is not handed out. A lone tab wider than the book has negative growth: 150 in a width
// of 100 shrinks to 100.
void GuiTabBookCtrl::balanceTabRow(S32 row, S32 usedWidth)
{
   Vector<TabHeader*> tabs;
   for (TabHeader& header : mPages)
      if (header.row == row)
         tabs.push_back(&header);
   // A row holds no tab when its first one is already wider than the book.
   if (tabs.empty())
      return;
   const S64 growth = (S64(getWidth()) - usedWidth) / S64(tabs.size());
   S64 shift = 0;
   for (TabHeader* tab : tabs)
   {
      tab->rect.point.x = saturateS32(tab->rect.point.x + shift);
      tab->rect.extent.x = saturateS32(tab->rect.extent.x + growth);
      shift += growth;
   }
}

GuiTabPageCtrl* GuiTabBookCtrl::findHitTab(Point2I local)
{
   // With no tab height layoutTabs returns early and leaves old rectangles in the headers, which
   // must not be hit.
   if (mPages.empty() || mTabHeight <= 0)
      return nullptr;
   for (const TabHeader& header : mPages)
      if (header.rect.pointInRect(local))
         return header.page;
   return nullptr;
}

// --- the control's operations -------------------------------------------------------------------------------

bool GuiTabBookCtrl::onAdd()
{
   Parent::onAdd();
   return true;
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mHasBitmapArray = mProfile->constructBitmapArray() > 0;
   // The first bitmap's height replaces the TabHeight field, and it has to do so before the tabs
   // are laid out.
   if (mHasBitmapArray)
      mTabHeight = mProfile->getBitmapArrayRect(0).extent.y;
   layoutTabs();
   return true;
}

bool GuiTabBookCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The tabs are placed for the extent the container resize lays the pages out in.
   const Point2I oldExtent = getExtent();
   // The new extent is in place just for this layout, so that getClientRect can offer the parent a
   // page area of the new size. The old one is put back so that the parent still sees a change,
   // and the last layout follows whatever extent the parent settled on.
   mBounds.extent = newExtent;
   layoutTabs();
   mBounds.extent = oldExtent;
   const bool resized = Parent::resize(newPosition, newExtent);
   layoutTabs();
   return resized;
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   VARNOK_UNUSED(child);
   setLayoutFlag(childLayoutDirty);
}

void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   setUpdateRegion(Point2I(0, 0), getExtent());
   layoutTabs();
}

RectI GuiTabBookCtrl::getClientRect()
{
   // This makes mPageRect the area children are laid out in, so layoutTabs has to run before the
   // container's own layout.
   if (bitmapCount() > 3)
      return mPageRect;
   return Parent::getClientRect();
}

// --- input --------------------------------------------------------------------------------------------------

void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
   mDraggingTab = mPressedOutsideTabs = false;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.pointInRect(local))
      return;
   if (GuiTabPageCtrl* hit = findHitTab(local))
   {
      selectPage(hit);
      // A press on a tab selects it at once; it can turn into a reordering drag just when that is
      // allowed.
      mDraggingTab = mAllowReorder;
   }
   else
      mPressedOutsideTabs = true;
}

void GuiTabBookCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mDraggingTab = mPressedOutsideTabs = false;
}

void GuiTabBookCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mDraggingTab || !mActivePage)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.pointInRect(local))
      return;
   GuiTabPageCtrl* over = findHitTab(local);
   GuiTabPageCtrl* selected = mActivePage;
   if (!over || over == selected)
      return;
   // reOrder can only put a tab before another, so a move to the right is done by bringing the tab
   // under the pointer in front of the selected one. With A selected in A B C, dragging over B
   // calls reOrder(B, A) and gives B A C. Dragging C over A moves C itself and gives C A B.
   if (headerIndex(over) > headerIndex(selected))
      reOrder(over, selected);
   else
      reOrder(selected, over);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabRect.pointInRect(local))
      mHoverTab = findHitTab(local);
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent& event)
{
   mHoverTab = nullptr;
   Parent::onMouseLeave(event);
}

bool GuiTabBookCtrl::onKeyDown(const GuiEvent& event)
{
   // The book handles no key itself and passes each one up; without a parent the key counts as
   // unhandled.
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiTabBookCtrl::onMouseDownEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(offset);
   bool handled = false;
   if (GuiTabPageCtrl* hit = findHitTab(globalToLocalCoord(event.mousePoint)))
   {
      selectPage(hit);
      handled = true;
   }
   GuiEditCtrl* editor = activeGuiEditor();
   // Runs after the selection, so mActivePage is the page just clicked. New controls then go into
   // that page and not into the book, where onChildAdded would warn and pass them on.
   if (editor && editor->getCurrentAddSet() == this && mActivePage)
      editor->clearSelectionAndSetAddSet(mActivePage);
   return handled;
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const ColorI modulation = drawer->getBitmapModulation();
   drawer->clearBitmapModulation();
   GuiControl::onRender(offset, updateRect);

   const RectI savedClip = device->getClipRect();
   RectI tabArea(saturatedSum(offset, mTabRect.point), mTabRect.extent);
   // The clip is a separate copy because renderTabs needs the full strip to find its right end,
   // even when part of it is clipped away.
   RectI clip = tabArea;
   if (clip.intersect(savedClip))
   {
      device->setClipRect(clip);
      renderTabs(offset, tabArea);
   }
   device->setClipRect(savedClip);
   drawer->setBitmapModulation(modulation);
}

void GuiTabBookCtrl::renderTabs(Point2I offset, const RectI& tabArea)
{
   if (mPages.empty() || mTabHeight <= 0)
      return;
   for (const TabHeader& header : mPages)
      renderTab(RectI(saturatedSum(offset, header.rect.point), header.rect.extent), header.page);

   // The rest of the last tab's row.
   const TabHeader& last = mPages.last();
   const S32 start = saturateS32(S64(offset.x) + last.rect.point.x + last.rect.extent.x);
   const S32 end = saturateS32(S64(tabArea.point.x) + tabArea.extent.x);
   if (end > start && bitmapCount() > 11)
   {
      GFXDevice* device = GFXDevice::get();
      const RectI saved = device->getClipRect();
      RectI rest(start, saturateS32(S64(offset.y) + last.rect.point.y), end - start, last.rect.extent.y);
      RectI clip = rest;
      if (clip.intersect(saved))
      {
         device->setClipRect(clip);
         renderFixedBitmapBordersFilled(rest, 4, mProfile);
      }
      device->setClipRect(saved);
   }
}

void GuiTabBookCtrl::renderTab(RectI rect, GuiTabPageCtrl* page)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // The null test keeps a missing page from matching an empty mActivePage.
   const bool selected = page && page == mActivePage;
   const bool hover = page && page == mHoverTab;
   if (bitmapCount() > 8)
      renderFixedBitmapBordersFilled(rect, selected ? 1 : hover ? 3 : 2, mProfile);
   else
      drawer->drawRectFill(rect, selected ? mProfile->mFillColor
                                 : hover  ? mProfile->mFillColorHL
                                          : mProfile->mFillColorNA);
   if (!page)
      return;
   const ColorI modulation = drawer->getBitmapModulation();
   // The text takes its colour from the modulation, which is restored for the next tab.
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   renderJustifiedText(rect.point, rect.extent, page->getText());
   drawer->setBitmapModulation(modulation);
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "(no arguments expected)")
{
   object->addPage();
}

ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int pageIndex)")
{
   const S32 index = dAtoi(argv[2]);
   // The range is checked while the index is signed; a negative or too large one is ignored. Text
   // that is no number reads as 0 and selects the first page.
   if (index >= 0 && index < S32(object->getPages().size()))
      object->selectPage(object->getPages()[U32(index)].page);
}

ConsoleMethod(GuiTabBookCtrl, getSelectedPage, S32, 2, 2, "(return S32 mSelectedPageNum)")
{
   return object->getSelectedPageNum();
}
