// GuiTabBookCtrl: a container of pages behind a row of tabs. The tabs wrap into more rows when they do not
// fit, along the top or the bottom edge; only the selected page shows. Clicking a tab selects its page,
// dragging the selected tab over another reorders them when allowed, and scripts hear of every selection.
// Children that are not pages move into the selected page.
#pragma once

#include "gui/controls/guiContainer.h"

class GuiTabPageCtrl;

class GuiTabBookCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   /// "TabPosition" values.
   enum TabPosition : S32
   {
      AlignTop = 0,
      AlignBottom = 1,
   };

   /// A page's tab: its row and column once laid out, and its rectangle in book coordinates.
   struct TabHeader
   {
      GuiTabPageCtrl* page = nullptr;
      S32 row = -1;
      S32 column = -1;
      RectI rect = RectI(0, 0, 0, 0);
   };

   GuiTabBookCtrl();

   static void initPersistFields();

   /// Shows the page (hiding the others) and tells script; nothing changes for a page not in the book.
   void selectPage(GuiTabPageCtrl* page);
   /// Makes a new page named after the book and itself, and adds it.
   void addPage();
   /// Places the tabs in rows and sets the tab and page areas.
   void layoutTabs();
   /// Spreads the width a finished row leaves over its tabs.
   void balanceTabRow(S32 row, S32 usedWidth);
   /// The caption's width in the profile's font ("MinTabWidth" when it cannot be measured).
   S32 tabTextWidth(GuiTabPageCtrl* page);
   void renderTabs(Point2I offset, const RectI& tabArea);
   void renderTab(RectI rect, GuiTabPageCtrl* page);
   /// The page whose tab holds the point (book coordinates), or null.
   GuiTabPageCtrl* findHitTab(Point2I local);

   S32 getSelectedPageNum() const { return mSelectedPageNum; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   const Vector<TabHeader>& getPages() const { return mPages; }
   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabRect() const { return mTabRect; }

   bool onAdd() override;
   bool onWake() override;
   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void setUpdate() override;
   RectI getClientRect() override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;

   DECLARE_CONOBJECT(GuiTabBookCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   RectI mPageRect = RectI(0, 0, 0, 0);
   RectI mTabRect = RectI(0, 0, 0, 0);
   Vector<TabHeader> mPages;
   /// Held weakly, and cleared when their page leaves: a later child must not move into a deleted page.
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverTab;
   S32 mMinTabWidth = 64;
   S32 mTabPosition = AlignTop;
   S32 mTabHeight = 24;
   S32 mTabMargin = 7;
   S32 mSelectedPageNum = -1;
   bool mAllowReorder = false;
   S32 mFrontTabPadding = 0;
   bool mDraggingTab = false;
   bool mPressedOutsideTabs = false;
   bool mHasBitmapArray = false;

private:
   S32 headerIndex(const GuiTabPageCtrl* page) const;
   S32 bitmapCount() const;
};
