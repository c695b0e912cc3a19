// The tree view's input: clicks with their modifiers, expanding, hover feedback, the context-menu
// callbacks, dragging the selection onto, above or below an item (its objects moved between their sets to
// match), key navigation and the Alt-key and script moves among siblings and between levels.
#include "gui/controls/guiTreeViewCtrl.h"

#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "platform/event.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
   // An object item whose object has been deleted counts as holding none, because the object
   // pointer reads as null then. A null item is accepted too, so callers can pass a sibling link
   // unchecked.
   bool holdsObject(const GuiTreeViewCtrl::Item* item)
   {
      return item && item->isInspectorData() && item->object;
   }

   /// Calls a right-button callback: item id, "x y", and the object id for object items.
   void rightButtonCallback(GuiTreeViewCtrl* tree, const char* method, GuiTreeViewCtrl::Item* item, const Point2I& at)
   {
      // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator
      // 24 of the 32 bytes are enough.
      char point[32];
      std::snprintf(point, sizeof(point), "%d %d", at.x, at.y);
      // Kept in a named string so that the pointer from c_str() stays valid through the script
      // call.
      const std::string id = std::to_string(item->id);
      if (holdsObject(item))
         Con::executef5(tree, method, id.c_str(), point, item->object->getIdString());
      else
         Con::executef4(tree, method, id.c_str(), point);
   }

   // The item must already be unlinked, because its old neighbours are not mended here. It takes
   // the anchor's parent, so it lands on the anchor's level: A, C with B linked after A becomes A,
   // B, C.
   void linkAfter(GuiTreeViewCtrl::Item* anchor, GuiTreeViewCtrl::Item* item)
   {
      item->parent = anchor->parent;
      item->previous = anchor;
      item->next = anchor->next;
      if (anchor->next)
         anchor->next->previous = item;
      anchor->next = item;
   }

   // As in linkAfter the item must be unlinked first. The old first child becomes its next
   // sibling; with no children yet, the item ends up as the only one.
   void linkFirstChild(GuiTreeViewCtrl::Item* parent, GuiTreeViewCtrl::Item* item)
   {
      item->parent = parent;
      item->previous = nullptr;
      item->next = parent->child;
      if (parent->child)
         parent->child->previous = item;
      parent->child = item;
   }
}

// --- helpers -------------------------------------------------------------------------------------------------

SimSet* GuiTreeViewCtrl::nearestObjectSet(Item* from)
{
   // The climb starts at the given item itself and stops at the first one that holds an object,
   // passing over script items. If that object is not a set the answer is null; the climb does not
   // go on to a set further up.
   for (Item* walk = from; walk; walk = walk->parent)
      if (holdsObject(walk))
         return dynamic_cast<SimSet*>(walk->object.getObject());
   return nullptr;
}

// A null set or object is ignored, so callers can pass the result of nearestObjectSet without
// testing it.
void GuiTreeViewCtrl::removeKeepingOrder(SimSet* set, SimObject* object)
{
   // A set's removal keeps the order of the members that stay.
   if (set && object)
      set->removeObject(object);
}

// Takes the item out of its sibling chain but leaves its child link alone, so the whole subtree
// moves with it. The caller must link it in again, or the subtree can no longer be reached from
// the root.
void GuiTreeViewCtrl::unlinkItem(Item* item)
{
   // Whatever pointed at the item must now point at its next sibling: the previous sibling if
   // there is one, else the parent's child link, else mRoot for the first root item.
   if (item->previous)
      item->previous->next = item->next;
   else if (item->parent && item->parent->child == item)
      item->parent->child = item->next;
   else if (mRoot == item)
      mRoot = item->next;
   if (item->next)
      item->next->previous = item->previous;
   // Cleared last, since the steps above still read these links.
   item->parent = item->next = item->previous = nullptr;
}

void GuiTreeViewCtrl::clearHover(S32 row)
{
   // The row may be -1 or lie past the end when the visible list has shrunk since the row was
   // noted, so it is checked before use.
   if (row >= 0 && row < S32(mVisibleItems.size()))
      mVisibleItems[size_t(row)]->setState(Item::HoverBits, false);
}

void GuiTreeViewCtrl::selectOnly(Item* item)
{
   // The id is read before clearSelection, whose callbacks may run script that frees the item. The
   // selection is then made by id and never touches the old pointer.
   const S32 id = item->id;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   clearSelection();
   if (!self.isNull())
      addSelection(id, true);
}

// --- mouse ---------------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
   // A press picks the item under the pointer, changes the selection by the first matching
   // modifier (Ctrl, then Shift, then Alt, then none), may run the double-click command, and last
   // toggles expansion. The item is checked again after steps that can run script.
   if (!mActive || !mAwake || !mVisible)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (mProfile->mCanKeyFocus)
      setFirstResponder();
   // Every press starts a fresh drag state; mDragging turns true only once onMouseDragged gets
   // past its checks.
   mLastDropRow = 0;
   mDragMidPoint = DropOnto;
   mDragging = false;
   Item* item = nullptr;
   U32 flags = 0;
   if (!hitTest(event.mousePoint, item, flags))
      return;
   const S32 id = item->id;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // Script run by the callbacks may free the item or delete the tree.
   auto gone = [&]() { return self.isNull() || getItem(id) != item; };

   // Ctrl toggles this one item and leaves the rest of the selection as it is.
   if (event.modifier & InputModifier::Ctrl)
   {
      if (item->isSelected())
         removeSelection(id);
      else
         addSelection(id, true);
   }
   else if (event.modifier & InputModifier::Shift)
   {
      if (!mSelectedItems.empty())
      {
         // The range runs from the first selected item to the clicked row. If that first item is
         // not visible its row is taken as 0, and the comparison with the item really in row 0
         // then fails, so no range is added.
         Item* first = mSelectedItems.front();
         S32 firstRow = getRowOf(first);
         if (firstRow < 0)
            firstRow = 0;
         const S32 clickedRow = getRowOf(item);
         if (clickedRow >= 0 && firstRow < S32(mVisibleItems.size()) && mVisibleItems[size_t(firstRow)] == first)
         {
            // The first item is selected already and is left out: with it in row 2, a click on row
            // 5 adds rows 3, 4 and 5, and a click on row 0 adds rows 0 and 1. Ids are gathered
            // before any callback runs, since script may change the visible rows or free items.
            std::vector<S32> ids;
            if (clickedRow < firstRow)
               for (S32 r = clickedRow; r < firstRow; ++r)
                  ids.push_back(mVisibleItems[size_t(r)]->id);
            else
               for (S32 r = firstRow + 1; r <= clickedRow; ++r)
                  ids.push_back(mVisibleItems[size_t(r)]->id);
            Con::executef2(this, "onAddMultipleSelectionBegin");
            // Nothing scrolls while the range is added; the view moves once, to the clicked item,
            // afterwards.
            for (S32 rowId : ids)
               if (!self.isNull())
                  addSelection(rowId, false);
            if (gone())
               return;
            scrollVisible(item);
            if (self.isNull())
               return;
            Con::executef2(this, "onAddMultipleSelectionEnd");
         }
      }
   }
   else if (event.modifier & InputModifier::Alt)
   {
      // An Alt click selects nothing; it only tells script which group was clicked.
      if (holdsObject(item) && dynamic_cast<SimGroup*>(item->object.getObject()))
         Con::executef3(this, "onAddGroupSelected", item->object->getIdString());
   }
   else if (!(flags & OnImage))
   {
      // A plain click on the expand image leaves the selection alone. With
      // mClearAllOnSingleSelection off, a click on an item already selected keeps the whole
      // selection, so that several items can be dragged together.
      if (mClearAllOnSingleSelection || !item->isSelected())
      {
         clearSelection();
         if (!self.isNull())
            addSelection(id, true);
      }
   }
   if (gone())
      return;

   // A double click on the text runs the control's alternate command, after the selection has been
   // updated, so the command sees the clicked item selected.
   if ((flags & OnText) && event.mouseClickCount >= 2 && mAltConsoleCommand && mAltConsoleCommand[0])
   {
      Con::evaluate(mAltConsoleCommand, false);
      if (gone())
         return;
   }
   // Read after the selection change, so a press that has just selected the item counts as well.
   // onMouseDragged uses it to decide whether script is told of the drag.
   mMouseDownOnSelected = isInSelectedItems(item);

   // With mFullRowSelect a click anywhere on the row toggles expansion; otherwise only a click on
   // the image does.
   if (item->hasChildren() && (mFullRowSelect || (flags & OnImage)))
   {
      item->setExpanded(!item->isExpanded());
      if (!item->isInspectorData() && item->isSet(Item::VirtualParent))
         onVirtualParentExpand(item);
      if (!gone())
         scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
   // The old row has to be cleared before the parent call, which moves mMouseOverCell on to the
   // new row.
   clearHover(mMouseOverCell.y);
   Parent::onMouseMove(event);
   const S32 row = mMouseOverCell.y;
   if (row < 0 || row >= S32(mVisibleItems.size()))
      return;
   Item* item = nullptr;
   U32 flags = 0;
   if (hitTest(event.mousePoint, item, flags) && item)
   {
      if (flags & OnImage)
         item->setState(Item::MouseOverImage, true);
      if (flags & OnText)
         item->setState(Item::MouseOverText, true);
   }
   redrawCell(mMouseOverCell);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
   Parent::onMouseEnter(event);
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent& event)
{
   // Cleared first, while mMouseOverCell still names the row that was hovered.
   clearHover(mMouseOverCell.y);
   Parent::onMouseLeave(event);
}

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
   // While dragging, this works out the row under the pointer and whether a drop would go onto,
   // above or below it. No item moves until onMouseUp, which reads mDragMidPoint through
   // dropSelection.
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (mMouseDownOnSelected && isMethod("onMouseDragged"))
   {
      Con::executef2(this, "onMouseDragged");
      if (self.isNull())
         return;
   }
   if (!mSupportMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
      return;
   // The grid's own handler is called directly, so mMouseOverCell is updated without the hover
   // marking that this class's onMouseMove adds.
   GuiArrayCtrl::onMouseMove(event);
   // The lock keeps mouse events coming here when the pointer leaves the control; onMouseUp
   // releases it.
   mouseLock();
   mCurrentDragCell = mMouseOverCell.y;
   mDragging = true;
   clearHover(mPreviousDragCell);
   setUpdate();

   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The distance from the middle of the row, negative above it. With a height of 20 the middle of
   // row 3 is at 70 and the band for dropping onto it is 4 either way: 66 to 74 means onto, 65
   // above and 75 below.
   const S32 d = local.y - (mItemHeight * mCurrentDragCell + mItemHeight / 2);
   if (std::abs(d) <= mItemHeight / 5)
   {
      mDragMidPoint = DropOnto;
      mPreviousDragCell = mCurrentDragCell;
      if (mCurrentDragCell >= 0 && mCurrentDragCell < S32(mVisibleItems.size()))
      {
         Item* row = mVisibleItems[size_t(mCurrentDragCell)];
         if (row->isSet(Item::VirtualParent))
         {
            Item* hit = nullptr;
            U32 flags = 0;
            if (hitTest(event.mousePoint, hit, flags) && hit)
            {
               hit->setState(Item::MouseOverImage, (flags & OnImage) != 0);
               hit->setState(Item::MouseOverText, (flags & OnText) != 0);
            }
            redrawCell(Point2I(0, mCurrentDragCell));
            return;
         }
      }
      return;
   }
   mDragMidPoint = d < 0 ? DropAbove : DropBelow;
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (isMethod("onMouseUp"))
   {
      Item* under = nullptr;
      U32 flags = 0;
      // Script gets -1 when the button is released off the items.
      const S32 id = hitTest(event.mousePoint, under, flags) && under ? under->id : -1;
      Con::executef3(this, "onMouseUp", std::to_string(id).c_str());
      if (self.isNull())
         return;
   }
   mouseUnlock();
   // A selection without a drag is a plain click, which onMouseDown has already dealt with.
   if (!mSelectedItems.empty() && !mDragging)
      return;
   // Only a tree opened for editing takes drops; elsewhere the drop indicator is reset and nothing
   // moves.
   if (mSelectedItems.empty() || !(mFlags & IsEditable))
   {
      mDragMidPoint = DropOnto;
      return;
   }
   // Brings mMouseOverCell up to date with the release point before the row is compared.
   GuiArrayCtrl::onMouseMove(event);
   if (mMouseOverCell.y == mLastDropRow)
   {
      // Nothing is dropped; the indicator goes too.
      mDragMidPoint = DropOnto;
      setUpdate();
      return;
   }
   mLastDropRow = mMouseOverCell.y;
   Item* target = nullptr;
   U32 flags = 0;
   if (!hitTest(event.mousePoint, target, flags) || !target)
   {
      mDragMidPoint = DropOnto;
      return;
   }
   target->setState(Item::HoverBits, false);
   // The target and all its ancestors are compared with each selected item. Dropping an item onto
   // itself or into its own subtree would make the parent links a cycle, so the whole drop is
   // called off.
   for (Item* selected : mSelectedItems)
      for (Item* walk = target; walk; walk = walk->parent)
         if (walk == selected)
         {
            mDragMidPoint = DropOnto;
            setUpdate();
            return;
         }
   dropSelection(target);
}

void GuiTreeViewCtrl::dropSelection(Item* target)
{
   // For each selected item the links in the tree are changed first; the object is then moved
   // between sets and ordered to match its new siblings.
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // The loop walks a copy, so a change to mSelectedItems along the way does not upset the
   // iteration.
   const std::vector<Item*> moving = mSelectedItems;
   for (Item* s : moving)
   {
      // The old parent and set must be noted now, because unlinkItem clears the parent link.
      Item* oldParent = s->parent;
      SimSet* oldSet = nearestObjectSet(oldParent);
      // When items may not be dropped onto childless ones, the drop goes to the target's parent
      // instead. A childless root item has none, so the loop ends; this is tested before
      // unlinkItem, so the item keeps its place.
      if (mDragMidPoint == DropOnto && !mDragToItemAllowed && !target->hasChildren())
      {
         if (target->parent && target->parent->hasChildren())
            target = target->parent;
         else
            break;
      }
      // A group whose members have no items yet gets them first, so that the dropped object finds its
      // place among them in the set as in the tree.
      if (mDragMidPoint == DropOnto && target->isInspectorData() && target->isSet(Item::VirtualParent))
         onVirtualParentBuild(target, true);
      s->setState(Item::HoverBits, false);
      unlinkItem(s);

      // Below an expanded target with children means becoming its first child, the row shown right
      // under it. Below a last sibling that has a grandparent means one level out: with root, A
      // and B nested and B last, the item lands after A. Otherwise it becomes the target's next
      // sibling.
      if (mDragMidPoint == DropOnto)
         linkFirstChild(target, s);
      else if (mDragMidPoint == DropAbove)
      {
         // Read after the item was unlinked, so this cannot be the moved item itself, even when it
         // stood just above the target.
         if (Item* before = target->previous)
            linkAfter(before, s);
         else
         {
            // Just before the first of its siblings; above the first root item the item is a root item.
            s->parent = target->parent;
            s->previous = nullptr;
            s->next = target;
            target->previous = s;
            if (target->parent)
               target->parent->child = s;
            else
               mRoot = s;
         }
      }
      else if (target->hasChildren() && target->isExpanded())
         linkFirstChild(target, s);
      else if (!target->next && target->parent && target->parent->parent)
         linkAfter(target->parent, s);
      else
         linkAfter(target, s);

      Item* newParent = s->parent;
      // The new parent is opened so that the dropped item shows.
      if (newParent && !newParent->isSet(Item::Expanded))
         setItemExpanded(newParent->id, true);

      const bool parentChanged = newParent != oldParent;
      SimSet* newSet = nearestObjectSet(newParent);
      if (holdsObject(s))
      {
         SimObject* object = s->object;
         // Under the same parent the object keeps its membership and only its position in the set
         // changes.
         if (parentChanged)
            removeKeepingOrder(oldSet, object);
         if (!newSet)
            continue;
         if (parentChanged)
            newSet->addObject(object);
         // Sibling order in the tree becomes member order in the set: the object is put just
         // before the object of the item that follows.
         if (holdsObject(s->next))
            newSet->reOrder(object, s->next->object);
         else if (holdsObject(s->previous))
         {
            // The last of its siblings goes right after its previous sibling's object.
            const S32 at = newSet->getObjectIndex(s->previous->object);
            newSet->reOrder(object, at >= 0 ? newSet->at(U32(at + 1)) : nullptr);
         }
         else if (!s->next && !s->previous)
            break;
      }
      else if (newSet)
         moveSubtreeObjects(s->child, s, oldSet, newSet);
   }
   // The links have changed, so the visible list is stale and must be rebuilt before rows are used
   // again.
   mFlags |= RebuildVisible;
   scrollVisible(target);
   if (self.isNull())
      return;
   Con::executef2(this, "onDragDropped");
   if (self.isNull())
      return;
   mDragMidPoint = DropOnto;
   setUpdate();
}

void GuiTreeViewCtrl::moveSubtreeObjects(Item* first, Item* stop, SimSet* oldSet, SimSet* newSet)
{
   // Used when a script item moves: it has no object of its own, so the objects found below it
   // change sets instead. Without both sets nothing is moved.
   if (!oldSet || !newSet)
      return;
   // Every object item below stop whose path up to stop passes only script items moves; the objects
   // below such an item stay in its own set.
   std::vector<Item*> pending;
   for (Item* c = first; c; c = c->next)
      pending.push_back(c);
   // The list works as a stack taken from the back, so siblings go in reversed. Items are then
   // visited in tree order, and the objects are added to the new set in that order.
   std::reverse(pending.begin(), pending.end());
   while (!pending.empty())
   {
      Item* walk = pending.back();
      pending.pop_back();
      if (holdsObject(walk))
      {
         SimObject* object = walk->object;
         removeKeepingOrder(oldSet, object);
         newSet->addObject(object);
         // The children of an object item are not pushed, which keeps the objects below it in
         // their own set.
         continue;
      }
      std::vector<Item*> children;
      for (Item* c = walk->child; c; c = c->next)
         children.push_back(c);
      pending.insert(pending.end(), children.rbegin(), children.rend());
   }
   VARNOK_UNUSED(stop);
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   Item* item = nullptr;
   U32 flags = 0;
   if (hitTest(event.mousePoint, item, flags) && item)
      rightButtonCallback(this, "onRightMouseDown", item, event.mousePoint);
}

void GuiTreeViewCtrl::onRightMouseUp(const GuiEvent& event)
{
   Item* item = nullptr;
   U32 flags = 0;
   // A release of the right button anywhere but on an item's text clears the selection and calls
   // no script.
   if (!hitTest(event.mousePoint, item, flags) || !item || !(flags & OnText))
   {
      clearSelection();
      return;
   }
   const S32 id = item->id;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // A right click on an item already selected keeps a multiple selection, so a context menu can
   // act on all of it.
   if (!item->isSelected())
      selectOnly(item);
   if (!self.isNull() && getItem(id) == item)
      rightButtonCallback(this, "onRightMouseUp", item, event.mousePoint);
}

// --- keys ----------------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   // Return, Delete and the script callback apply only without modifiers. After the callback the
   // key still goes on to navigation, provided the tree survives.
   if (event.modifier == 0)
   {
      if (U32(event.keyCode) == EngineKey::Return)
      {
         if (mAltConsoleCommand && mAltConsoleCommand[0])
            Con::evaluate(mAltConsoleCommand, false);
         return true;
      }
      if (U32(event.keyCode) == EngineKey::Delete && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
            deleteSelection();
         return true;
      }
      Con::executef4(this, "onKeyDown", std::to_string(event.modifier).c_str(), std::to_string(event.keyCode).c_str());
      if (self.isNull())
         return true;
   }
   // Moving and navigating start from one item, so with none or several selected the key is
   // reported as not handled. The selection is read here, after the callback, as script may have
   // changed it.
   if (mSelectedItems.size() != 1)
      return false;
   Item* item = mSelectedItems.front();
   const U32 key = U32(event.keyCode);
   const bool arrow = key == EngineKey::Left || key == EngineKey::Up || key == EngineKey::Right || key == EngineKey::Down;
   if ((event.modifier & InputModifier::Alt) && (mFlags & IsEditable) && arrow)
   {
      altKeyMove(item, key);
      return true;
   }
   return navigateByKey(item, key, event);
}

void GuiTreeViewCtrl::altKeyMove(Item* item, U32 keyCode)
{
   switch (keyCode)
   {
   case EngineKey::Left:
      // Outdenting needs a grandparent, so a child of a root item stays where it is. The item
      // becomes the sibling just after its old parent.
      if (Item* parent = item->parent; parent && parent->parent)
      {
         SimSet* oldSet = nearestObjectSet(parent);
         SimSet* newSet = nearestObjectSet(parent->parent);
         unlinkItem(item);
         linkAfter(parent, item);
         if (holdsObject(item))
         {
            SimObject* object = item->object;
            if (oldSet && newSet)
            {
               removeKeepingOrder(oldSet, object);
               newSet->addObject(object);
               // The object was added at the end of the new set; it goes before the object of the
               // nearest following sibling that has one. If none has, it stays last.
               for (Item* after = item->next; after; after = after->next)
                  if (holdsObject(after))
                  {
                     newSet->reOrder(object, after->object);
                     break;
                  }
            }
         }
         else
            moveSubtreeObjects(item->child, item, oldSet, newSet);
      }
      break;
   case EngineKey::Up:
      if (item->previous)
         moveItemUp(item->id);
      break;
   case EngineKey::Right:
      // Indenting makes the item the last child of its previous sibling; a first sibling has
      // nothing to move under. The added object comes last in the set too, so no reordering
      // follows.
      if (Item* before = item->previous)
      {
         SimSet* oldSet = nearestObjectSet(item->parent);
         unlinkItem(item);
         linkLastChild(before, item);
         if (!before->isSet(Item::Expanded))
            setItemExpanded(before->id, true);
         SimSet* newSet = nearestObjectSet(before);
         if (holdsObject(item))
         {
            if (oldSet && newSet)
            {
               removeKeepingOrder(oldSet, item->object);
               newSet->addObject(item->object);
            }
         }
         else
            moveSubtreeObjects(item->child, item, oldSet, newSet);
      }
      break;
   case EngineKey::Down:
      // Moving down is done by moving the next sibling up past the item: in A, B with A selected,
      // B goes up and gives B, A.
      if (item->next)
         moveItemUp(item->next->id);
      break;
   default: break;
   }
   // The visible list is rebuilt first, so that scrolling works with the item's new row.
   buildVisibleTree(false);
   scrollVisible(item);
}

// Plain arrow keys move the selection as the rows are seen. False means there was nowhere to go,
// which leaves the key unhandled; other keys go to the parent class.
bool GuiTreeViewCtrl::navigateByKey(Item* item, U32 keyCode, const GuiEvent& event)
{
   // The hidden root is no row: it counts as no parent.
   auto shownParent = [this](Item* of) { return of->parent && (of->parent != mRoot || mShowRoot) ? of->parent : nullptr; };
   switch (keyCode)
   {
   case EngineKey::Left:
      // The first press on an open item closes it; once it is closed or has no children, Left
      // selects the parent.
      if (item->hasChildren() && item->isExpanded())
      {
         setItemExpanded(item->id, false);
         scrollVisible(item);
         return true;
      }
      if (Item* parent = shownParent(item))
      {
         selectOnly(parent);
         return true;
      }
      return false;
   case EngineKey::Up:
      if (Item* walk = item->previous)
      {
         // The row just above is the deepest last open descendant of the previous sibling: if that
         // is A, open with children B and C, and C is open with the single child D, then D is
         // selected.
         while (walk->isExpanded() && walk->child)
         {
            walk = walk->child;
            while (walk->next)
               walk = walk->next;
         }
         selectOnly(walk);
         return true;
      }
      if (Item* parent = shownParent(item))
      {
         selectOnly(parent);
         return true;
      }
      return false;
   case EngineKey::Right:
      if (!item->hasChildren())
         return false;
      if (!item->isExpanded())
      {
         setItemExpanded(item->id, true);
         scrollVisible(item);
         return true;
      }
      // An open item may not have its child items yet; building the visible list can create them.
      // If there are still none, the key counts as handled and the selection stays.
      if (!item->child)
         buildVisibleTree(false);
      if (item->child)
         selectOnly(item->child);
      return true;
   case EngineKey::Down:
      if (item->isExpanded() && item->child)
      {
         selectOnly(item->child);
         return true;
      }
      // With no open child to enter, the next row is the next sibling of the item or of its
      // nearest ancestor that has one.
      for (Item* walk = item; walk; walk = walk->parent)
         if (walk->next)
         {
            selectOnly(walk->next);
            return true;
         }
      return false;
   default: return Parent::onKeyDown(event);
   }
}

// --- moves among siblings ------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::moveItemUp(S32 id)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return false;
   }
   // The item swaps places with its previous sibling. First siblings have none, and root items are
   // refused because the relinking below goes through the parent and never updates mRoot.
   Item* before = item->previous;
   if (!before || !item->parent)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return false;
   }
   // Both outer neighbours are saved before any link changes: H, B, I, A becomes H, I, B, A.
   Item* head = before->previous;
   Item* after = item->next;
   if (head)
      head->next = item;
   else
      item->parent->child = item;
   item->previous = head;
   item->next = before;
   before->previous = item;
   before->next = after;
   if (after)
      after->previous = before;
   mFlags |= RebuildVisible;
   return true;
}

bool GuiTreeViewCtrl::moveItemDown(S32 id)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return false;
   }
   Item* after = item->next;
   if (!after)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return false;
   }
   // The mirror of moveItemUp, except that root items are allowed: when the first root item moves
   // down, mRoot passes to the sibling that was after it.
   Item* before = item->previous;
   Item* beyond = after->next;
   if (before)
      before->next = after;
   else if (item->parent)
      item->parent->child = after;
   else
      mRoot = after;
   after->previous = before;
   after->next = item;
   item->previous = after;
   item->next = beyond;
   if (beyond)
      beyond->previous = item;

   if (holdsObject(item))
   {
      // The set is made to match by putting the object of the nearest sibling now before the item
      // ahead of the item's own: moving A down in A, B, C places B before A. Siblings without
      // objects are passed over.
      if (SimSet* set = nearestObjectSet(item->parent))
         for (Item* walk = item->previous; walk; walk = walk->previous)
            if (holdsObject(walk))
            {
               set->reOrder(walk->object, item->object);
               break;
            }
   }
   mFlags |= RebuildVisible;
   return true;
}
