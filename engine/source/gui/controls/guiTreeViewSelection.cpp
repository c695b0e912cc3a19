// The tree view's object mode (items made on demand for the members of the sets it shows), the visible
// list built from the expanded items, the selection held by ids and by items, and scrolling an item into
// view.
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/objects/sim.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace
{
   /// The id as the scripts see it ("%d").
   std::string idText(S32 id)
   {
      return std::to_string(id);
   }

   // The object must not be null; the callers here test it first.
   S32 objectId(const SimObject* object)
   {
      return S32(object->getId());
   }
}

// --- object mode ---------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::open(const char* objectName, bool okToEdit)
{
   // A null name, an unknown one or one of an object that is not a set falls back to the root
   // group.
   SimSet* set = dynamic_cast<SimSet*>(objectName ? Sim::findObject(objectName) : nullptr);
   if (!set)
      set = dynamic_cast<SimSet*>(Sim::findObjectById(SimObjectId(RootGroupId)));
   open(set, okToEdit);
}

void GuiTreeViewCtrl::open(SimSet* set, bool okToEdit)
{
   // destroyTree and the script callback may delete the set or this control, so both are held by
   // pointers that turn null and are tested before the first item is added. A null set thus leaves
   // an empty tree, though onDefineIcons has still run.
   SimObjectPtr<SimSet> held(set);
   destroyTree();
   mFlags = okToEdit ? mFlags | IsEditable : mFlags & ~IsEditable;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   Con::executef2(this, "onDefineIcons");
   if (self.isNull() || held.isNull())
      return;
   addInspectorDataItem(nullptr, held);
}

// Links the new item in one of three ways: after a known last child, at the end of a parent's
// children, or, with no parent, in front of the present roots as the new mRoot. lastChild must
// really be the parent's last child, as its next pointer is overwritten and any siblings behind it
// would be lost from the list.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::addInspectorDataItem(Item* parent, SimObject* object, Item* lastChild)
{
   Item* item = createItem(-1);
   item->state = Item::InspectorData;
   if (mInternalNamesOnly)
      item->state |= Item::InternalNameOnly;
   else if (mObjectNamesOnly)
      item->state |= Item::ObjectNameOnly;
   if (dynamic_cast<SimSet*>(object))
      item->state |= Item::VirtualParent;
   item->setObject(object);
   if (parent && lastChild)
   {
      // The caller knows the last child: a big set's members are added without walking the list each time.
      item->parent = parent;
      item->previous = lastChild;
      lastChild->next = item;
   }
   else if (parent)
      linkLastChild(parent, item);
   else
   {
      item->next = mRoot;
      if (mRoot)
         mRoot->previous = item;
      mRoot = item;
   }
   // The item gets no row here; the next build of the visible list gives it one.
   mFlags |= RebuildVisible;
   return item;
}

// Makes items for the set's members that have none below this item yet. False means that the item
// itself was removed because its object is gone, so the caller must not touch it again; true
// covers all other cases, including nothing to do.
bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool forceFullUpdate)
{
   if (!item->isInspectorData())
      return true;
   if (!item->object)
   {
      removeItem(item->id, false);
      return false;
   }
   // Members wait until the object is expanded, so a large closed set costs nothing. A hidden root
   // is built regardless, since the user has no row with which to open it.
   if (!item->object->isExpanded() && !forceFullUpdate && (item != mRoot || mShowRoot))
      return true;
   SimSet* set = item->objectSet();
   if (!set || set->empty())
      return true;

   // The objects already shown below the item, found once for all members.
   std::unordered_set<SimObject*> shown;
   std::vector<Item*> pending;
   for (Item* c = item->child; c; c = c->next)
      pending.push_back(c);
   // Walks the whole subtree, not just the direct children, so a member whose item sits deeper
   // down gets no second one. An explicit stack is used in place of recursion.
   while (!pending.empty())
   {
      Item* walk = pending.back();
      pending.pop_back();
      if (walk->isInspectorData() && walk->object)
         shown.insert(walk->object);
      for (Item* c = walk->child; c; c = c->next)
         pending.push_back(c);
   }
   Item* last = item->child;
   while (last && last->next)
      last = last->next;
   // With members A, B and C, of which A and B are shown, C alone is added. Each new item becomes
   // the last child for the next; when there was no child, last is null and the first member goes
   // through linkLastChild.
   for (SimObject* member : set->members())
      if (member && !shown.count(member))
         last = addInspectorDataItem(item, member, last);
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(Item* item)
{
   VARNOK_UNUSED(item);
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(Item* item)
{
   VARNOK_UNUSED(item);
   return true;
}

// --- the visible list ----------------------------------------------------------------------------------------

void GuiTreeViewCtrl::buildVisibleTree(bool force)
{
   // Removing items or running other code during the walk may ask for a build again; the nested
   // call returns at once, so mVisibleItems is not cleared under the running walk.
   if (mFlags & BuildingVisTree)
      return;
   mFlags |= BuildingVisTree;
   // Cleared before the walk, so that an item added during it can ask for another build.
   mFlags &= ~RebuildVisible;
   mMaxWidth = 0;
   mVisibleItems.clear();
   for (Item* walk = mRoot; walk;)
   {
      // buildItem may remove the item, so its successor is read beforehand.
      Item* next = walk->next;
      buildItem(walk, 0, force);
      walk = next;
   }
   mCellSize.set(mTextOffset + mMaxWidth, mItemHeight);
   // The grid has one column and one row for each visible item, which is why a cell's y indexes
   // mVisibleItems directly.
   setSize(Point2I(1, S32(mVisibleItems.size())));
   // Must come after the walk, as it matches the selected ids against the new rows.
   syncSelection();
   mFlags &= ~BuildingVisTree;
}

S32 GuiTreeViewCtrl::expandImageIndex(const Item* item) const
{
   if (item->isInspectorData())
      return item->isExpanded() ? BmpExp : BmpCon;
   return item->isExpanded() ? item->expandedImage : item->normalImage;
}

// Without a profile, or with an index outside its bitmap array, the width is 0; the image numbers
// of plain items are not limited to that array.
S32 GuiTreeViewCtrl::expandImageWidth(const Item* item) const
{
   const S32 index = expandImageIndex(item);
   if (!mProfile || index < 0 || index >= S32(mProfile->mBitmapArrayRects.size()))
      return 0;
   return mProfile->mBitmapArrayRects[size_t(index)].extent.x;
}

// Adds the item's row and then those of its children, depth first, so mVisibleItems ends up in
// drawing order. While the control is inactive, invisible or without a profile, no rows are made.
void GuiTreeViewCtrl::buildItem(Item* item, S32 level, bool force)
{
   if (!item || !mActive || !mVisible || !mProfile)
      return;
   if (item->isInspectorData() && !item->object)
   {
      removeItem(item->id, false);
      return;
   }
   if (item->isSet(Item::VirtualParent) && !onVirtualParentBuild(item, force))
      return;

   // A hidden root gets no row and passes its own level on, so its children start at level 0; it
   // also counts as expanded below, or the tree would look empty.
   const bool hiddenRoot = item == mRoot && !mShowRoot;
   S32 childLevel = level;
   if (!hiddenRoot)
   {
      item->tabLevel = level;
      mVisibleItems.push_back(item);
      if (!mProfile->mFont.isNull())
      {
         const S32 width = getDisplayTextWidth(item) + getIconsWidth(item) + level * mTabSize + mTextOffset +
                           expandImageWidth(item);
         mMaxWidth = getMax(mMaxWidth, width);
      }
      childLevel = level + 1;
   }
   // With force, collapsed items are walked too and their children get rows.
   if (item->isExpanded() || force || hiddenRoot)
   {
      for (Item* c = item->child; c;)
      {
         Item* next = c->next;
         buildItem(c, childLevel, force);
         c = next;
      }
   }
}

void GuiTreeViewCtrl::preRender()
{
   Parent::preRender();
   // An emptied tree rebuilds too, so that no row is left for an item that went.
   if (mFlags & RebuildVisible)
      buildVisibleTree(false);
}

// The result is the item's place in the visible list, or -1 when it has no row, for example below
// a collapsed parent.
S32 GuiTreeViewCtrl::getRowOf(const Item* item) const
{
   for (size_t i = 0; i < mVisibleItems.size(); ++i)
      if (mVisibleItems[i] == item)
         return S32(i);
   return -1;
}

// --- the selection -------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::isInSelectedItems(const Item* item) const
{
   return std::find(mSelectedItems.begin(), mSelectedItems.end(), item) != mSelectedItems.end();
}

void GuiTreeViewCtrl::eraseSelectedItem(const Item* item)
{
   auto it = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (it != mSelectedItems.end())
      mSelectedItems.erase(it);
}

// Brings the ids in mSelected together with the rows just built, and is where items enter
// mSelectedItems. An id without a row stays in mSelected and is matched by a later build, once its
// row appears.
void GuiTreeViewCtrl::syncSelection()
{
   for (Item* item : mVisibleItems)
   {
      const S32 shownId = item->isInspectorData() && item->object ? objectId(item->object) : 0;
      for (S32 key : mSelected)
      {
         // An entry may also be an object's id: with mCompareToObjectID set, the entry 1500
         // selects item 7 if that item shows object 1500.
         const bool byObject = mCompareToObjectID && item->isInspectorData() && item->object && key == shownId;
         if (key != item->id && !byObject)
            continue;
         // Keeps mSelectedItems free of duplicates by item and by object, so of two rows showing
         // the same object just the first is added here.
         const bool held = std::any_of(mSelectedItems.begin(), mSelectedItems.end(), [&](const Item* s) {
            return s->id == item->id || (shownId && s->isInspectorData() && s->object && objectId(s->object) == shownId);
         });
         if (!held)
         {
            item->setState(Item::Selected, true);
            mSelectedItems.insert(mSelectedItems.begin(), item);
         }
         break;
      }
   }
}

// Takes an item's id or, failing that, an object's id. It records the id and the state but leaves
// mSelectedItems to syncSelection, so after a call with scroll false that list catches up at the
// next build.
bool GuiTreeViewCtrl::addSelection(S32 id, bool scroll)
{
   Item* item = getItem(id);
   if (!item)
   {
      SimObject* object = Sim::findObjectById(SimObjectId(id));
      // The object may have no item yet; opening its groups from the top down creates one. From
      // here on the id is the item's.
      if (!object || !scrollVisibleByObjectId(id))
         return false;
      item = findItemByObject(object);
      if (!item)
         return false;
      id = item->id;
   }
   if (isInSelectedItems(item))
      return true;
   if (!canAddSelection(item))
      return false;
   // The callbacks below run script that may delete the control or the item. After each of them
   // the control is tested first, then the id is looked up again and compared with the pointer.
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (!mMultipleSelections)
   {
      clearSelection();
      if (self.isNull() || getItem(id) != item)
         return false;
   }
   // setItemSelected may have put the id in already, and a second entry would make the size test
   // below fail.
   if (std::find(mSelected.begin(), mSelected.end(), id) == mSelected.end())
      mSelected.insert(mSelected.begin(), id);
   item->setState(Item::Selected, true);
   // onItemSelected runs for the first selected item; further ones in a multiple selection just
   // get onAddSelection.
   if (mSelected.size() == 1)
   {
      onItemSelected(item);
      if (self.isNull() || getItem(id) != item)
         return false;
   }
   onAddSelection(item);
   if (self.isNull() || getItem(id) != item)
      return false;
   // With scroll set the result is that of scrollVisible, which is false if the parent is not a
   // GuiScrollCtrl, even though the item is now selected.
   return scroll ? scrollVisible(item) : true;
}

void GuiTreeViewCtrl::removeSelection(S32 id)
{
   Item* item = getItem(id);
   if (!item)
      item = findItemByObject(Sim::findObjectById(SimObjectId(id)));
   if (!item)
      return;
   const bool byObject = item->isInspectorData() && item->object && objectId(item->object) != -1;
   const S32 shownId = byObject ? objectId(item->object) : 0;
   // The entry may hold either the item's id or its object's, so both are compared and the first
   // match goes.
   for (auto it = mSelected.begin(); it != mSelected.end(); ++it)
      if (*it == item->id || (byObject && *it == shownId))
      {
         mSelected.erase(it);
         break;
      }
   item->setState(Item::Selected, false);
   eraseSelectedItem(item);
   // Comes last because it runs script, after which the item may be gone.
   onRemoveSelection(item);
}

bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   Item* item = getItem(id);
   if (!item)
   {
      // Looks through the items that exist and, unlike addSelection, doesn't open groups to create
      // one.
      for (Item* candidate : mItems)
      {
         if (!candidate)
            continue;
         SimObject* shown = candidate->getObject();
         if (shown && objectId(shown) == id)
         {
            item = candidate;
            break;
         }
      }
      if (!item)
         return false;
   }
   if (select)
   {
      if (std::find(mSelected.begin(), mSelected.end(), item->id) == mSelected.end())
         mSelected.insert(mSelected.begin(), item->id);
   }
   else
   {
      // The entry naming the item goes also when the item was found by its object, so that the next
      // build does not select it again.
      const S32 shownId = item->isInspectorData() && item->object ? objectId(item->object) : 0;
      for (auto it = mSelected.begin(); it != mSelected.end(); ++it)
         if (*it == item->id || (shownId && *it == shownId))
         {
            mSelected.erase(it);
            break;
         }
   }

   const S32 itemId = item->id;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (select)
   {
      addSelection(itemId, true);
      if (self.isNull() || getItem(itemId) != item)
         return true;
      onItemSelected(item);
   }
   else
   {
      item->setState(Item::Selected, false);
      // Scripts are told the object's id when the item shows an object, and the item's own id
      // otherwise.
      const S32 reported = item->isInspectorData() && item->object ? objectId(item->object) : itemId;
      Con::executef3(this, "onUnSelect", idText(reported).c_str());
      if (self.isNull())
         return true;
      if (getItem(itemId) == item)
         eraseSelectedItem(item);
   }
   setUpdate();
   return true;
}

void GuiTreeViewCtrl::clearSelection()
{
   while (!mSelectedItems.empty())
   {
      const size_t before = mSelectedItems.size();
      removeSelection(mSelectedItems.back()->id);
      // If removeSelection left the list's length unchanged, the entry is dropped here, since the
      // same one would otherwise be tried again without end.
      if (mSelectedItems.size() == before)
         mSelectedItems.pop_back();
   }
   // Also drops ids that had no row and so were not reached through mSelectedItems.
   mSelected.clear();
   mSelectedItems.clear();
   onClearSelection();
   Con::executef2(this, "onClearSelection");
}

void GuiTreeViewCtrl::deleteSelection()
{
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   Con::executef2(this, "onDeleteSelection");
   if (self.isNull())
      return;
   if (!mSelectedItems.empty())
   {
      // Removing one item can delete others and change the lists, so the loop runs over a copy.
      // The id is stored beside the pointer so that a deleted item is noticed without reading it.
      std::vector<std::pair<Item*, S32>> copy;
      for (Item* item : mSelectedItems)
         copy.emplace_back(item, item->id);
      mSelectedItems.clear();
      for (const auto& [item, id] : copy)
      {
         // An earlier removal may have taken this item with its parent.
         if (getItem(id) != item)
            continue;
         setItemSelected(id, false);
         if (self.isNull())
            return;
         // An item without a parent is deselected but not removed, so the roots of the tree stay.
         if (getItem(id) == item && item->parent)
            removeItem(id);
      }
   }
   else
   {
      // No item is matched to the selection, so the ids are taken as object ids. They are copied
      // first because a deletion may change mSelected.
      const std::vector<S32> keys = mSelected;
      for (S32 key : keys)
         if (SimObject* object = Sim::findObjectById(SimObjectId(key)))
            deleteObjectAsked(object);
   }
   if (self.isNull())
      return;
   mSelected.clear();
   mSelectedItems.clear();
   mSelectedItem = 0;
   Con::executef2(this, "onObjectDeleteCompleted");
}

// Works on mSelectedItems, so an id that no build has matched to a row yet is not affected; the
// same holds for hideSelection.
void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (Item* item : mSelectedItems)
      if (item->isInspectorData() && item->object)
         item->object->setLocked(lock);
}

void GuiTreeViewCtrl::hideSelection(bool hide)
{
   for (Item* item : mSelectedItems)
      if (item->isInspectorData() && item->object)
         item->object->setHidden(hide);
}

bool GuiTreeViewCtrl::canAddSelection(Item* item)
{
   VARNOK_UNUSED(item);
   return true;
}

void GuiTreeViewCtrl::onItemSelected(Item* item)
{
   // Holds the item's id, even where the scripts below are given the object's id.
   mSelectedItem = item->id;
   if (!item->isInspectorData())
   {
      const std::string id = idText(item->id);
      SimObjectPtr<GuiTreeViewCtrl> self(this);
      Con::executef3(this, "onSelect", id.c_str());
      if (!self.isNull() && getItem(item->id) == item && !item->hasChildren())
         Con::executef3(this, "onInspect", id.c_str());
      return;
   }
   if (!item->object)
      return;
   SimObjectPtr<SimObject> object(item->object);
   const std::string id = idText(objectId(object));
   // Worked out before onSelect, as that script may delete the item; from there on neither test
   // reads it.
   const bool leaf = !item->hasChildren();
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   Con::executef3(this, "onSelect", id.c_str());
   if (!self.isNull() && leaf)
      Con::executef3(this, "onInspect", id.c_str());
}

// Items that show no object report nothing to the script.
void GuiTreeViewCtrl::onAddSelection(Item* item)
{
   if (item->isInspectorData() && item->object)
      Con::executef3(this, "onAddSelection", item->object->getIdString());
}

void GuiTreeViewCtrl::onRemoveSelection(Item* item)
{
   if (item->isInspectorData() && item->object)
      Con::executef3(this, "onRemoveSelection", item->object->getIdString());
}

void GuiTreeViewCtrl::onClearSelection()
{
}

// --- scrolling into view -------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   if (!item)
      return false;
   const S32 id = item->id;
   if (!item->isInspectorData() && item->isSet(Item::VirtualParent))
      onVirtualParentExpand(item);
   for (Item* parent = item->parent; parent && getItem(id) == item; parent = parent->parent)
   {
      parent->setExpanded(true);
      if (!parent->isInspectorData() && parent->isSet(Item::VirtualParent))
         onVirtualParentExpand(parent);
   }
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Con::errorf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   // Built at once and not left to preRender, because the row and mMaxWidth are needed below.
   buildVisibleTree(false);
   const S32 row = getItem(id) == item ? getRowOf(item) : -1;
   if (row < 0)
   {
      Con::errorf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   // The rectangle starts at the present horizontal offset, so the scroll is meant to be vertical:
   // row 12 at a height of 20 gives y 240.
   const S32 x = scroll->getScrollOffset().x;
   scroll->makeRectVisible(RectI(x, row * mItemHeight, mMaxWidth - x, mItemHeight));
   return true;
}

// Climbs through the object's groups until one has an item, then works back down. If the object is
// in B, B is in A and just A has an item, A is opened and built to give B its item, then B to give
// the object its own. An object with no group and no item ends the climb with false.
bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 id)
{
   SimObject* object = Sim::findObjectById(SimObjectId(id));
   Item* item = findItemByObject(object);
   if (!item)
   {
      if (!object)
         return false;
      SimGroup* group = object->getGroup();
      if (!group || !scrollVisibleByObjectId(objectId(group)))
         return false;
      Item* groupItem = findItemByObject(group);
      if (!groupItem)
         return false;
      groupItem->setExpanded(true);
      // Building the list is what creates the items of the opened group's members, so the second
      // search must follow it.
      buildVisibleTree(false);
      item = findItemByObject(object);
      if (!item)
         return false;
   }
   // A hidden root has no row to show.
   if (item != mRoot || mShowRoot)
      scrollVisible(item);
   return true;
}
