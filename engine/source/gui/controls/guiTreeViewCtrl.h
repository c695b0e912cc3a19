// GuiTreeViewCtrl: a hierarchy of items shown as indented rows of a one-column cell grid. Script items carry
// a text and a value; object items stand for a SimObject and, opened on a SimSet, mirror its set hierarchy
// (children made when a set is first expanded). The tree keeps a visible list, a lasting selection by id,
// draws tree lines and icons from its profile's bitmap array and its own icon table, and lets the user
// select, expand and rearrange items by mouse and keys, moving the objects between their sets to match.
#pragma once

#include "console/objects/simSet.h"
#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiArrayCtrl.h"

#include <string>
#include <vector>

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Item
   {
      enum StateBits : U32
      {
         Selected = 0x1,
         Expanded = 0x2,
         Marked = 0x4,
         MouseOverImage = 0x8,
         MouseOverText = 0x10,
         InspectorData = 0x20,
         VirtualParent = 0x40,
         InternalNameOnly = 0x80,
         ObjectNameOnly = 0x100,
      };
      static constexpr U32 HoverBits = MouseOverImage | MouseOverText;

      U32 state = 0;
      SimObjectPtr<GuiTreeViewCtrl> tree;
      /// 1-based slot number in the tree's table; a 32-bit number so that big scenes never wrap.
      S32 id = 0;
      S32 tabLevel = 0;
      Item* parent = nullptr;
      Item* child = nullptr;
      Item* next = nullptr;
      Item* previous = nullptr;
      String tooltip;
      S32 icon = -1;
      S32 textWidth = 0;
      S32 normalImage = 7;
      S32 expandedImage = 3;
      StringTableEntry text = nullptr;
      StringTableEntry value = nullptr;
      SimObjectPtr<SimObject> object;

      bool isSet(U32 bits) const { return (state & bits) != 0; }
      void setState(U32 bits, bool on) { state = on ? state | bits : state & ~bits; }
      bool isInspectorData() const { return isSet(InspectorData); }
      bool isSelected() const { return isSet(Selected); }
      /// A script item's own bit; an object item's object's editor flag (collapsed without an object).
      bool isExpanded() const;
      void setExpanded(bool expand);
      bool isParent() const { return parent || previous; }
      bool hasChildren() const;
      /// The object's set, or null.
      SimSet* objectSet() const;

      // The kind-checked accessors: the wrong kind prints why and changes or answers nothing.
      void setText(StringTableEntry newText);
      void setValue(StringTableEntry newValue);
      void setNormalImage(S32 image);
      void setExpandedImage(S32 image);
      void setObject(SimObject* newObject);
      StringTableEntry getText() const;
      StringTableEntry getValue() const;
      S32 getNormalImage() const;
      S32 getExpandedImage() const;
      SimObject* getObject() const;

      /// What the row shows: a script item's text, or the object's id, class and names.
      std::string getDisplayText() const;
      void updateTextWidth();
   };

   enum TreeFlags : U32
   {
      RebuildVisible = 0x1,
      IsEditable = 0x4,
      ShowTreeLines = 0x8,
      BuildingVisTree = 0x10,
   };
   enum HitFlags : U32
   {
      OnIndent = 0x1,
      OnImage = 0x2,
      OnText = 0x4,
      OnRow = 0x8,
   };
   enum BitmapIndex : S32
   {
      BmpFirstChild = 0,
      BmpLastChild = 1,
      BmpChild = 2,
      BmpExp = 3,
      BmpExpN = 4,
      BmpExpP = 5,
      BmpExpPN = 6,
      BmpCon = 7,
      BmpConN = 8,
      BmpConP = 9,
      BmpConPN = 10,
      BmpLine = 11,
      BmpGlow = 12,
   };
   enum IconSlot : S32
   {
      IconGroupExpanded = 1,
      IconGroupCollapsed = 2,
      IconMarkedExpanded = 3,
      IconMarkedCollapsed = 4,
      IconHidden = 5,
      IconLocked = 6,
   };
   enum DragPlace : S32
   {
      DropOnto = 0,
      DropAbove = 1,
      DropBelow = 2,
   };
   static constexpr S32 IconTableSize = 32;

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;

   static void initPersistFields();

   // --- the item table -----------------------------------------------------------------------------------

   Item* createItem(S32 icon);
   /// Frees one item (its object deleted unless "onDeleteObject" keeps it, when deleteObject is set);
   /// its children are left as they are.
   void destroyItem(Item* item, bool deleteObject = true);
   /// The item, its children and its following siblings up to stop.
   void deleteSubtree(Item* item, Item* stop = nullptr, bool deleteObjects = true);
   /// Frees every item; the lasting selection is kept.
   void destroyTree();
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* icon = "", S32 normalImage = 0,
                  S32 expandedImage = 0);
   bool removeItem(S32 id) { return removeItem(id, true); }
   bool setItemExpanded(S32 id, bool expand);
   bool markItem(S32 id, bool mark);
   Item* getItem(S32 id) const;
   S32 getItemCount() const { return mItemCount; }
   Item* getRootItem() const { return mRoot; }
   S32 getSelectedItemId() const { return mSelectedItem; }
   const std::vector<Item*>& getVisibleItems() const { return mVisibleItems; }
   const std::vector<Item*>& getSelectedItems() const { return mSelectedItems; }
   const std::vector<S32>& getSelectedIds() const { return mSelected; }
   S32 getMaxWidth() const { return mMaxWidth; }
   U32 getFlags() const { return mFlags; }
   /// The first object item (in id order) showing the object, or null.
   Item* findItemByObject(SimObject* object) const;
   /// The first item in id order whose script text is the text (case-sensitive), 0 for none; object
   /// items met print why their text is not read.
   S32 findItemByText(const char* text) const;
   /// The first object item in id order showing the object, -1 for none; script items met print why they
   /// have no object.
   S32 findItemByObjectIdNoted(S32 objectId) const;
   void requestRebuild() { mFlags |= RebuildVisible; }
   /// Sorts the children of parent (the root list for null) by display text in natural order.
   void sortList(Item* parent, bool caseSensitive, bool traverseHierarchy, bool parentsFirst);
   bool sortChildren(S32 parentId, bool traverseHierarchy, bool parentsFirst, bool caseSensitive);
   std::string getTextToRoot(Item* item, const char* delimiter) const;

   // --- object mode, the visible list and the selection --------------------------------------------------

   void open(const char* objectName, bool okToEdit);
   void open(SimSet* set, bool okToEdit);
   /// An object item as the last child of parent (lastChild, when given, is that parent's last child), or
   /// first at the root.
   Item* addInspectorDataItem(Item* parent, SimObject* object, Item* lastChild = nullptr);
   void buildVisibleTree(bool force = false);
   void syncSelection();
   bool addSelection(S32 id, bool scroll = true);
   void removeSelection(S32 id);
   bool setItemSelected(S32 id, bool select);
   void clearSelection();
   void deleteSelection();
   void lockSelection(bool lock);
   void hideSelection(bool hide);
   bool scrollVisible(Item* item);
   bool scrollVisible(S32 id) { return scrollVisible(getItem(id)); }
   bool scrollVisibleByObjectId(S32 objectId);
   S32 getRowOf(const Item* item) const;

   virtual bool onVirtualParentBuild(Item* item, bool forceFullUpdate = false);
   virtual bool onVirtualParentExpand(Item* item);
   virtual bool onVirtualParentCollapse(Item* item);
   virtual void onItemSelected(Item* item);
   virtual void onAddSelection(Item* item);
   virtual void onRemoveSelection(Item* item);
   virtual void onClearSelection();
   virtual bool canAddSelection(Item* item);

   // --- drawing and hit testing --------------------------------------------------------------------------

   bool buildIconTable(const char* icons);
   GFXTextureObject* getIcon(S32 slot) const;
   S32 getIconsWidth(const Item* item) const;
   S32 getDisplayTextWidth(const Item* item) const;
   /// The item and hit flags at a canvas point; false off the items.
   bool hitTest(const Point2I& canvasPoint, Item*& item, U32& flags) const;
   /// The row and place a drag over a row would drop at (visible to tests and the drop).
   S32 getDragCell() const { return mCurrentDragCell; }
   S32 getDragMidPoint() const { return mDragMidPoint; }

   // --- moving items -------------------------------------------------------------------------------------

   bool moveItemUp(S32 id);
   bool moveItemDown(S32 id);

   // --- the grid's and the control's operations ----------------------------------------------------------

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   void preRender() override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiTreeViewCtrl);
   DECLARE_CATEGORY("Gui Lists");
   DECLARE_DESCRIPTION("Hierarchical list of text items with optional icons.\nCan also be used to inspect SimObject "
                       "hierarchies.");

   // The persistent fields.
   S32 mTabSize = 16;
   S32 mTextOffset = 2;
   bool mFullRowSelect = false;
   S32 mItemHeight = 20;
   bool mDestroyOnSleep = true;
   bool mSupportMouseDragging = true;
   bool mMultipleSelections = true;
   bool mDeleteObjectAllowed = true;
   bool mDragToItemAllowed = true;
   bool mClearAllOnSingleSelection = true;
   bool mShowRoot = true;
   bool mInternalNamesOnly = false;
   bool mObjectNamesOnly = false;
   bool mUseInspectorTooltips = false;
   bool mTooltipOnWidthOnly = false;
   bool mCompareToObjectID = true;

protected:
   std::vector<Item*> mItems;
   std::vector<Item*> mVisibleItems;
   std::vector<Item*> mSelectedItems;
   std::vector<S32> mSelected;
   S32 mItemCount = 0;
   Item* mItemFreeList = nullptr;
   Item* mRoot = nullptr;
   S32 mSelectedItem = 0;
   S32 mMaxWidth = 0;
   U32 mFlags = RebuildVisible | ShowTreeLines;
   GFXTexHandle mIconTable[IconTableSize];

   // Drag state.
   S32 mCurrentDragCell = 0;
   S32 mPreviousDragCell = 0;
   S32 mDragMidPoint = DropOnto;
   bool mDragging = false;
   bool mMouseDownOnSelected = false;
   S32 mLastDropRow = 0;

   /// removeItem; with deleteObjects false the objects of the items removed are left alone (used when an
   /// item goes because its object is gone: its children's objects are not the tree's).
   bool removeItem(S32 id, bool deleteObjects);
   /// Makes item the last child of parent.
   static void linkLastChild(Item* parent, Item* item);
   void buildItem(Item* item, S32 level, bool force);
   /// The width of the bitmap-array cell of the item's expand image (0 outside the array).
   S32 expandImageWidth(const Item* item) const;
   S32 expandImageIndex(const Item* item) const;
   bool isInSelectedItems(const Item* item) const;
   void eraseSelectedItem(const Item* item);
   /// The first item whose table slot an object id or item id names (as the selection keys do).
   Item* itemOfSelectionKey(S32 key) const;
   void clearHover(S32 row);
   bool renderItemTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText);
   /// Calls a deletion of the object, asking "onDeleteObject" first; true when it was deleted.
   bool deleteObjectAsked(SimObject* object);

   // Moving items (input).
   void unlinkItem(Item* item);
   void dropSelection(Item* target);
   /// Outdent, move up, indent or move down of the one selected item by the Alt key.
   void altKeyMove(Item* item, U32 keyCode);
   void moveSubtreeObjects(Item* first, Item* stop, SimSet* oldSet, SimSet* newSet);
   bool navigateByKey(Item* item, U32 keyCode, const GuiEvent& event);
   void selectOnly(Item* item);
   static SimSet* nearestObjectSet(Item* from);
   static void removeKeepingOrder(SimSet* set, SimObject* object);
};
