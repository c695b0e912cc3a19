// GuiListBoxCtrl: a vertical list of text items drawn by the control itself. Items may carry a colour
// swatch, a tooltip and an object; the list selects one or many (Ctrl and Shift clicks), can mirror the
// members of a named set every frame, and can hide items by text and bring them back. It sits in a
// scroll control and sizes itself to its items. The directory file list derives from it.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "gui/core/guiControl.h"

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct LBItem
   {
      StringTableEntry itemText = nullptr;
      String itemTooltip;
      bool isSelected = false;
      /// Weak: the item of a deleted object finds it gone (and the next mirror drops the item).
      SimObjectPtr<SimObject> itemData;
      ColorF color;
      bool hasColor = false;
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;

   static void initPersistFields();

   // --- items --------------------------------------------------------------------------------------------

   /// The item's index, or -1 for a null text.
   S32 insertItem(S32 index, const char* text, SimObject* object = nullptr);
   /// The same with a swatch; the colour (-1, -1, -1) counts as none and is refused.
   S32 insertItem(S32 index, const char* text, const ColorF& color, SimObject* object = nullptr);
   S32 addItem(const char* text, SimObject* object = nullptr);
   S32 addItem(const char* text, const ColorF& color, SimObject* object = nullptr);
   void deleteItem(S32 index);
   /// Every item goes, hidden ones too.
   void clearItems();
   S32 getItemIndex(const LBItem* item) const;
   S32 getItemCount() const { return S32(mItems.size()); }
   LBItem* getItem(S32 index) const { return index >= 0 && index < S32(mItems.size()) ? mItems[index] : nullptr; }
   S32 findItemText(const char* text, bool caseSensitive = false);
   void setItemColor(S32 index, const ColorF& color);
   void clearItemColor(S32 index);
   void setItemText(S32 index, const char* text);

   // --- selection ----------------------------------------------------------------------------------------

   /// The first selected item in list order, -1 when the selection is empty.
   S32 getSelectedItem() const;
   void getSelectedItems(Vector<S32>& indices) const;
   S32 getSelCount() const { return S32(mSelectedItems.size()); }
   void addSelection(LBItem* item, S32 index);
   void removeSelection(LBItem* item, S32 index);
   void clearSelection();
   /// -1 empties the selection list and leaves the items' marks.
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop);
   void setMultipleSelection(bool allow) { mMultipleSelections = allow; }
   S32 getLastClickItem() const { return getItemIndex(mLastClickItem); }

   // --- mirroring and filtering --------------------------------------------------------------------------

   /// The name a mirrored object is shown by: "makeNameCallback" with "$ThisObject", else its name.
   String getObjectName(SimObject* object);
   /// Makes the items show the members of "mirrorSet".
   void doMirror();
   void addFilteredItem(const char* text);
   void removeFilteredItem(const char* text);

   /// Sizes the control to its items in the profile's font.
   void updateSize();
   virtual void onRenderItem(RectI itemRect, LBItem* item);

   // --- the control's operations -------------------------------------------------------------------------

   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiListBoxCtrl);
   DECLARE_CATEGORY("Gui Lists");
   DECLARE_DESCRIPTION("Linear list of text items.");

protected:
   Vector<LBItem*> mItems;
   Vector<LBItem*> mSelectedItems;
   Vector<LBItem*> mFilteredItems;
   bool mMultipleSelections = true;
   Point2I mItemSize = Point2I(10, 20);
   bool mFitParentWidth = true;
   LBItem* mLastClickItem = nullptr;
   String mMirrorSetName;
   String mMakeNameCallback;

   /// The item under a canvas point, or -1.
   S32 hitItem(const Point2I& canvasPoint) const;

private:
   bool renderItemTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText);
   S32 insertNewItem(S32 index, LBItem* item);
};
