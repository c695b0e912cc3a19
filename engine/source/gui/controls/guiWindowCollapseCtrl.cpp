// Collapse groups: windows stacked in the parent's groups, collapsing to their title bars, moving and
// resizing together, joining by being dropped next to each other, and "AttachWindows".
#include "gui/controls/guiWindowCollapseCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"

// Keeps windows of one parent in vertical stacks, each stored as a top-to-bottom list of windows
// in the parent's group list. Every window records its group index and its place in it, and
// myGroup() checks that pair against the list before other code relies on it. Joining, leaving and
// removal edit the lists and then renumber, since erasing or splitting a group shifts the indices.
// Collapsing, dragging and parent resizes go the other way: they read the list to find the
// neighbours and move or size them along. Membership and geometry are separate, so changing a
// group does not by itself place a window.
IMPLEMENT_CONOBJECT(GuiWindowCollapseCtrl);

void GuiWindowCollapseCtrl::initPersistFields()
{
   addField("CollapseGroup", TypeS32, Offset(mCollapseGroup, GuiWindowCollapseCtrl));
   addField("CollapseGroupNum", TypeS32, Offset(mCollapseGroupNum, GuiWindowCollapseCtrl));
   Parent::initPersistFields();
}

bool GuiWindowCollapseCtrl::sharesMinimizeSlots(GuiControl* sibling) const
{
   return dynamic_cast<GuiWindowCollapseCtrl*>(sibling) != nullptr;
}

// --- the parent's groups ------------------------------------------------------------------------------------

Vector<GuiWindowCollapseCtrl::Group>* GuiWindowCollapseCtrl::groups() const
{
   GuiControl* parent = getParent();
   return parent ? &parent->getCollapseGroups() : nullptr;
}

// The pointer leads into the parent's list, so use it only until a group is added to or erased
// from that list; after that, look the group up again by index.
GuiWindowCollapseCtrl::Group* GuiWindowCollapseCtrl::myGroup() const
{
   Vector<Group>* list = groups();
   if (!list || mCollapseGroup < 0 || mCollapseGroup >= S32(list->size()))
      return nullptr;
   Group& group = (*list)[U32(mCollapseGroup)];
   // The slot must hold this very window. Numbers that are in range but out of date would
   // otherwise select a group of other windows.
   if (mCollapseGroupNum < 0 || mCollapseGroupNum >= S32(group.size()) || group[U32(mCollapseGroupNum)] != this)
      return nullptr;
   return &group;
}

// Groups store plain GuiControl pointers and the cast is unchecked, so only windows of this class
// may be put in a group. An index past the end gives null.
GuiWindowCollapseCtrl* GuiWindowCollapseCtrl::windowAt(const Group& group, U32 index)
{
   return index < group.size() ? static_cast<GuiWindowCollapseCtrl*>(group[index]) : nullptr;
}

// Needed after each erase, split or insertion: with groups 0, 1 and 2, erasing 1 turns the old 2
// into 1 while its windows still record 2. Windows in no group are not reached here, so whoever
// takes a window out must set its numbers to -1.
void GuiWindowCollapseCtrl::renumber(Vector<Group>& list)
{
   for (U32 g = 0; g < list.size(); ++g)
      for (U32 n = 0; n < list[g].size(); ++n)
      {
         GuiWindowCollapseCtrl* window = windowAt(list[g], n);
         window->mCollapseGroup = S32(g);
         window->mCollapseGroupNum = S32(n);
      }
}

// The windows are reset before the erase because afterwards the list no longer leads to them.
// Later groups slide down one index and keep their old numbers until the caller runs renumber().
void GuiWindowCollapseCtrl::dissolve(Vector<Group>& list, U32 index)
{
   if (index >= list.size())
      return;
   for (U32 n = 0; n < list[index].size(); ++n)
   {
      GuiWindowCollapseCtrl* window = windowAt(list[index], n);
      window->mCollapseGroup = window->mCollapseGroupNum = -1;
   }
   list.erase(index);
}

Vector<GuiWindowCollapseCtrl*> GuiWindowCollapseCtrl::siblingCollapseWindows() const
{
   Vector<GuiWindowCollapseCtrl*> windows;
   if (GuiControl* parent = getParent())
      for (SimObject* child : *parent)
         if (auto* window = dynamic_cast<GuiWindowCollapseCtrl*>(child))
            windows.push_back(window);
   return windows;
}

// Returns a copy, so callers can resize the windows while looping without walking the parent's
// live list. Empty for the last window and for one in no group.
Vector<GuiWindowCollapseCtrl*> GuiWindowCollapseCtrl::windowsBelow() const
{
   Vector<GuiWindowCollapseCtrl*> below;
   if (Group* group = myGroup())
      for (U32 n = U32(mCollapseGroupNum) + 1; n < group->size(); ++n)
         below.push_back(windowAt(*group, n));
   return below;
}

// The shift is 64-bit and only the final position is saturated, so extreme coordinates stop at the
// S32 limits instead of wrapping.
void GuiWindowCollapseCtrl::moveWindowsBelow(S64 dy)
{
   for (GuiWindowCollapseCtrl* window : windowsBelow())
      window->resize(Point2I(window->getLeft(), saturateS32(window->getTop() + dy)), window->getExtent());
}

// --- collapsing ---------------------------------------------------------------------------------------------

void GuiWindowCollapseCtrl::handleCollapseGroup()
{
   // mIsCollapsed must already hold the new state, and this may run only once per change: a second
   // run while collapsed would save 24 as the height to restore.
   if (!getParent())
      return;
   if (mIsCollapsed)
   {
      // Height and minimum are saved before either is overwritten, and the minimum drops to 24
      // before the resize so that it permits the collapsed height.
      mPreCollapsedYExtent = getHeight();
      mPreCollapsedYMinExtent = getMinExtent().y;
      mResizeHeight = false;
      mMinExtent.y = CollapsedHeight;
      for (GuiControl* child : childControls())
      {
         // Children leave the layout before the window shrinks and rejoin it only after it has
         // grown back, so neither resize happens with their layout on.
         child->setVisible(false);
         child->setWindowLayout(false);
      }
      resize(getPosition(), Point2I(getWidth(), CollapsedHeight));
      // The windows below close the gap: a 200 high window collapsing to 24 moves them by -(200 -
      // 24) = -176, and expanding moves them by +176.
      moveWindowsBelow(-(S64(mPreCollapsedYExtent) - CollapsedHeight));
   }
   else
   {
      mResizeHeight = true;
      mMinExtent.y = mPreCollapsedYMinExtent;
      resize(getPosition(), Point2I(getWidth(), mPreCollapsedYExtent));
      for (GuiControl* child : childControls())
      {
         child->setVisible(true);
         child->setWindowLayout(true);
      }
      moveWindowsBelow(S64(mPreCollapsedYExtent) - CollapsedHeight);
   }
}

void GuiWindowCollapseCtrl::toggleCollapseGroup()
{
   if (!getParent())
      return;
   mIsCollapsed = !mIsCollapsed;
   handleCollapseGroup();
}

// Asking for the current state does nothing, which keeps the saved height from being overwritten
// by a repeated collapse.
void GuiWindowCollapseCtrl::setCollapsed(bool collapsed)
{
   if (!getParent() || collapsed == mIsCollapsed)
      return;
   mIsCollapsed = collapsed;
   handleCollapseGroup();
}

// --- moving and resizing with the group ---------------------------------------------------------------------

void GuiWindowCollapseCtrl::moveWithCollapseGroup(Point2I delta)
{
   // Works from the bounds at the press plus the whole travel, so repeated drag events do not add
   // up. With a press y of 100, a delta of 20 and a height of 150, the next window goes to 270; if
   // that one is 24 high, the one after goes to 294.
   S64 y = S64(mOrigBounds.point.y) + delta.y + getHeight();
   const S32 x = saturateS32(S64(mOrigBounds.point.x) + delta.x);
   for (GuiWindowCollapseCtrl* window : windowsBelow())
   {
      // Only the placed position is held at 0 or more. The running y stays unclamped, so the later
      // windows keep their true offsets in the stack.
      window->resize(Point2I(x, saturateS32(getMax(y, S64(0)))), window->getExtent());
      y += window->getHeight();
   }
}

// Works in two steps: the new bounds of every other window are computed and checked first, then
// applied. This window is skipped, so the caller must check its own minimum and resize it after a
// true result.
bool GuiWindowCollapseCtrl::resizeCollapseGroup(bool widthChanged, bool heightChanged, Point2I positionDelta,
                                                Point2I extentDelta)
{
   Group* group = myGroup();
   if (!group)
      return false;
   struct Change
   {
      GuiWindowCollapseCtrl* window;
      RectI bounds;
   };
   Vector<Change> changes;
   for (U32 n = 0; n < group->size(); ++n)
   {
      GuiWindowCollapseCtrl* window = windowAt(*group, n);
      if (window == this)
         continue;
      RectI bounds = window->getBounds();
      if (widthChanged)
      {
         // Deltas are old minus new, hence the subtraction: widening from 200 to 220 gives -20,
         // and 200 - (-20) = 220.
         bounds.point.x = saturateS32(S64(bounds.point.x) - positionDelta.x);
         bounds.extent.x = saturateS32(S64(bounds.extent.x) - extentDelta.x);
      }
      if (heightChanged)
      {
         // Windows below follow this window's bottom edge, which moved by the sum of both deltas.
         // Dragging the top edge up by 10 gives a position delta of 10 and an extent delta of -10,
         // so they stay put, while the window directly above loses 10 in height.
         if (S32(n) > mCollapseGroupNum)
            bounds.point.y = saturateS32(S64(bounds.point.y) - positionDelta.y - extentDelta.y);
         else if (S32(n) == mCollapseGroupNum - 1)
            bounds.extent.y = saturateS32(S64(bounds.extent.y) - positionDelta.y);
      }
      // All or nothing: a group half resized would no longer fit together.
      if (!window->mIsCollapsed && bounds.extent.y < window->getMinExtent().y)
         return false;
      changes.push_back({window, bounds});
   }
   for (const Change& change : changes)
      change.window->resize(change.bounds.point, change.bounds.extent);
   return true;
}

// --- joining and leaving ------------------------------------------------------------------------------------

void GuiWindowCollapseCtrl::moveToCollapseGroup(GuiWindowCollapseCtrl* target, bool below)
{
   // Only changes membership and numbering; positions and widths are left to the caller. Null,
   // this window itself, a target with another parent or one already in the same group changes
   // nothing.
   Vector<Group>* list = groups();
   if (!target || target == this || !list || target->getParent() != getParent())
      return;
   Group* mine = myGroup();
   Group* theirs = target->myGroup();
   if (mine && theirs && mCollapseGroup == target->mCollapseGroup)
      return;

   // This window and the ones below it.
   Group tail;
   // The tail is copied before the old group is cut, and the old group may end up with one window
   // or none until the cleanup further down.
   if (mine)
   {
      const U32 n = U32(mCollapseGroupNum);
      for (U32 i = n; i < mine->size(); ++i)
         tail.push_back((*mine)[i]);
      while (mine->size() > n)
         mine->pop_back();
   }
   else
      tail.push_back(this);

   if (theirs)
   {
      // A window coming from a group, or one joining below, goes to the end of the target's group
      // even if the target sits higher up. Only an ungrouped window joining above becomes the new
      // top.
      if (mine || below)
         for (GuiControl* window : tail)
            theirs->push_back(window);
      else
         theirs->push_front(this);
   }
   else
   {
      Group made;
      if (below)
      {
         made.push_back(target);
         for (GuiControl* window : tail)
            made.push_back(window);
      }
      else
      {
         made = tail;
         made.push_back(target);
      }
      list->push_back(made);
   }

   // The group left behind keeps at least two windows or goes.
   if (mine)
   {
      // Adding a group may have reallocated the list, so the old group is reached by index and the
      // earlier pointer is only tested for null. The index still fits because groups were only
      // appended and nothing has been renumbered yet.
      const U32 left = U32(mCollapseGroup);
      if ((*list)[left].size() < 2)
         dissolve(*list, left);
   }
   renumber(*list);
}

// In a group A, B, C, D: D leaves alone; C takes D along, giving A, B and C, D; B leaves A
// ungrouped and heads B, C, D. Calling it on A, the top, leaves the group as it is.
void GuiWindowCollapseCtrl::removeFromCollapseGroup()
{
   Vector<Group>* list = groups();
   Group* group = myGroup();
   if (!list || !group)
      return;
   const U32 g = U32(mCollapseGroup);
   const U32 n = U32(mCollapseGroupNum);
   const U32 last = group->size() - 1;
   if (n == last)
   {
      group->pop_back();
      // The window is no longer in any list, so renumber() cannot reach it and its numbers are
      // cleared here.
      mCollapseGroup = mCollapseGroupNum = -1;
      if (group->size() <= 1)
         dissolve(*list, g);
   }
   else if (n == 1)
   {
      // The top window leaves; this one heads a group of the rest.
      windowAt(*group, 0)->mCollapseGroup = windowAt(*group, 0)->mCollapseGroupNum = -1;
      Group rest;
      // The rest is copied out before the erase, which destroys the group it comes from.
      for (U32 i = 1; i < group->size(); ++i)
         rest.push_back((*group)[i]);
      list->erase(g);
      list->push_back(rest);
   }
   else if (n >= 2)
   {
      Group rest;
      for (U32 i = n; i < group->size(); ++i)
         rest.push_back((*group)[i]);
      while (group->size() > n)
         group->pop_back();
      list->push_back(rest);
   }
   renumber(*list);
}

void GuiWindowCollapseCtrl::onGroupRemove()
{
   // A window leaving its parent (or deleted) takes itself out of the parent's groups.
   if (Group* group = myGroup())
   {
      // The group is found through the parent, so this comes before the call to Parent. Unlike
      // removeFromCollapseGroup(), only this window goes: the ones above and below stay together
      // if at least two remain.
      Vector<Group>& list = *groups();
      const U32 g = U32(mCollapseGroup);
      group->erase(U32(mCollapseGroupNum));
      mCollapseGroup = mCollapseGroupNum = -1;
      if (group->size() < 2)
         dissolve(list, g);
      renumber(list);
   }
   // Also clears numbers that matched no group, so they are not carried over to another parent.
   mCollapseGroup = mCollapseGroupNum = -1;
   Parent::onGroupRemove();
}

// --- mouse --------------------------------------------------------------------------------------------------

GuiWindowCollapseCtrl::SnapSide GuiWindowCollapseCtrl::snapSide(GuiWindowCollapseCtrl* other, const RectI& ours) const
{
   if (other == this || !other->isVisible() || !other->mEdgeSnap)
      return SnapNone;
   const RectI theirs = other->getGlobalBounds();
   Group* otherGroup = other->myGroup();
   const bool free = !otherGroup;
   // Counts the window directly above in the same group as a place to rest, so a window dropped
   // back where it was keeps its group.
   const bool next =
      otherGroup && other->mCollapseGroup == mCollapseGroup && mCollapseGroupNum == other->mCollapseGroupNum + 1;
   // A group accepts windows only at its end: in a group of three, only the one numbered 2 passes.
   const bool lastOfGroup = otherGroup && other->mCollapseGroupNum == S32(otherGroup->size()) - 1;
   if (free && snapsAbove(ours, theirs))
      return SnapOnTop;
   if ((free || next || lastOfGroup) && snapsBelow(ours, theirs))
      return SnapUnder;
   return SnapNone;
}

void GuiWindowCollapseCtrl::onMouseDragged(const GuiEvent& event)
{
   RectI bounds;
   if (!dragBounds(event, bounds))
      return;
   GuiControl* parent = getParent();
   const Point2I d = saturatedDifference(event.mousePoint, mMouseDownPosition);

   if (mMouseMovingWin && mEdgeSnap)
   {
      // Snapping is compared in canvas coordinates, but the snapped position is written from the
      // other window's left and top, which are in the parent's coordinates like bounds. The
      // rectangle tested stays the unsnapped one, so if several windows match, the last decides.
      const RectI ours(parent->localToGlobalCoord(bounds.point), bounds.extent);
      for (GuiWindowCollapseCtrl* other : siblingCollapseWindows())
         switch (snapSide(other, ours))
         {
            case SnapOnTop:
               // With the other's top at 300 and this window 120 high, y becomes 180, so the
               // bottom edge meets that top.
               bounds.point.set(other->getLeft(), saturateS32(S64(other->getTop()) - bounds.extent.y));
               break;
            case SnapUnder:
               bounds.point.set(other->getLeft(), saturateS32(S64(other->getTop()) + other->getHeight()));
               break;
            default: break;
         }
   }
   if (myGroup() && mMoveInParent)
      moveWithCollapseGroup(d);

   // The area is marked before the window changes, while the old bounds are still known, so what
   // it uncovers gets redrawn.
   const RectI old = getGlobalBounds();
   getRoot()->addUpdateRegion(old.point.x, old.point.y, old.extent.x, old.extent.y);
   if (!myGroup() || !mResizing)
   {
      resize(bounds.point, bounds.extent);
      return;
   }
   // resizeCollapseGroup() checks only the other windows, so this window's own minimum must be
   // checked before the group is touched.
   const Point2I& minimum = getMinExtent();
   if (bounds.extent.y < minimum.y || bounds.extent.x < minimum.x)
      return;
   // Tells onMouseUp() that the press was a group resize, so the release neither toggles the
   // window nor changes its group.
   mIsMouseResizing = true;
   const RectI& now = getBounds();
   // The deltas must be taken before any resize, because now refers to the window's live bounds.
   const Point2I positionDelta = saturatedDifference(now.point, bounds.point);
   const Point2I extentDelta = saturatedDifference(now.extent, bounds.extent);
   if (resizeCollapseGroup(positionDelta.x != 0 || extentDelta.x != 0, positionDelta.y != 0 || extentDelta.y != 0,
                           positionDelta, extentDelta))
      resize(bounds.point, bounds.extent);
}

void GuiWindowCollapseCtrl::onMouseUp(const GuiEvent& event)
{
   const Pressed pressed = endPress();
   GuiControl* parent = getParent();
   if (!parent)
      return;
   if (mIsMouseResizing)
   {
      mIsMouseResizing = false;
      return;
   }
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Releasing a button can run script that deletes this window. The SimObjectPtr then becomes
   // null, and no member may be touched after that.
   SimObjectPtr<GuiWindowCollapseCtrl> self(this);
   if (releaseButtons(local, pressed, false) || !self)
      return;
   if (isTitleClick(local, event))
   {
      // Buttons lie in the title area too; a click on an enabled one must not also toggle the
      // collapse.
      const bool onButton = (mCanClose && mCloseButton.pointInRect(local)) ||
                            (mCanMaximize && mMaximizeButton.pointInRect(local)) ||
                            (mCanMinimize && mMinimizeButton.pointInRect(local));
      if (!onButton)
         toggleCollapseGroup();
      return;
   }

   if (!mEdgeSnap)
      return;
   const Point2I d = saturatedDifference(event.mousePoint, mMouseDownPosition);
   // Uses the press position plus the mouse travel, as the window may already sit at a snapped
   // place. Pressed at (40, 60) and moved by (5, 100), it is tested at (45, 160) in the parent,
   // converted to canvas coordinates.
   const RectI dropped(parent->localToGlobalCoord(saturatedSum(mOrigBounds.point, d)), getExtent());
   S32 width = getWidth();
   bool joined = false;
   for (GuiWindowCollapseCtrl* other : siblingCollapseWindows())
   {
      const SnapSide side = snapSide(other, dropped);
      if (side == SnapNone)
         continue;
      // The window takes the width of the one it joins, so the stack has even sides; without a
      // match the width stays its own.
      width = other->getWidth();
      moveToCollapseGroup(other, side == SnapUnder);
      joined = true;
   }
   resize(getPosition(), Point2I(width, getHeight()));
   // Dropped away from everything, a lower window splits off. The top window is exempt because
   // dragging it carries the whole group, which should stay together.
   if (!joined && myGroup() && mCollapseGroupNum != 0)
      removeFromCollapseGroup();
}

// --- following the parent -----------------------------------------------------------------------------------

void GuiWindowCollapseCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (!mWindowLayout || !getParent())
      return;
   if (mHorizSizing != horizResizeWindowRelative)
   {
      Parent::parentResized(oldParentRect, newParentRect);
      return;
   }
   const S64 yOffset = mProfile ? mProfile->mYPositionOffset : 0;
   const S64 oldW = oldParentRect.extent.x, oldH = oldParentRect.extent.y;
   const S64 newW = newParentRect.extent.x, newH = newParentRect.extent.y;
   const RectI before = getBounds();
   S64 x = before.point.x, y = before.point.y, w = before.extent.x, h = before.extent.y;
   bool markCollapse = false;

   // Windows starting in the right half keep their distance to the right edge. When the parent
   // grows from 800 to 1000, an x of 400 becomes 600, while 399 stays.
   if (oldW != 0 && x > oldW / 2 - 1)
      x += newW - oldW;
   Group* group = myGroup();
   if (oldH != 0)
   {
      if (!group)
      {
         if (y > oldH / 2 - yOffset)
            y += newH - oldH + yOffset;
      }
      else
      {
         const S64 available = newH - yOffset;
         // Adds up the stack's bottom edge from the top window's position and all heights: a top
         // of 100 and two windows of 200 give 500.
         S64 s = windowAt(*group, 0)->getTop();
         for (U32 n = 0; n < group->size(); ++n)
            s += windowAt(*group, n)->getHeight();
         if (s > yOffset + newH / 2 && s >= available)
         {
            bool done = false;
            // Goes from the bottom window up, skipping collapsed ones: the first pass shrinks
            // windows no further than their minimum, the second marks those to collapse. Each
            // window runs the whole walk but applies only its own step. With a bottom edge of 500,
            // 400 available and a last window 200 high with minimum 100, 400 >= 100 + 500 - 200
            // holds, so that window loses 100 and the walk ends.
            for (S32 pass = 0; pass < 2 && !done; ++pass)
               for (S32 n = S32(group->size()) - 1; n >= 0 && !done; --n)
               {
                  GuiWindowCollapseCtrl* window = windowAt(*group, U32(n));
                  if (window->mIsCollapsed)
                     continue;
                  const S64 height = window->getHeight(), minimum = window->getMinExtent().y;
                  if (available >= minimum + s - height)
                  {
                     if (window == this)
                        h -= s - available;
                     s -= available;
                  }
                  else if (pass == 0)
                  {
                     s -= height - minimum;
                     if (window == this)
                        h = minimum;
                  }
                  else
                  {
                     s -= height + 32;
                     if (window == this)
                        markCollapse = true;
                  }
                  done = s < available;
               }
         }
      }
   }

   const Point2I& minimum = getMinExtent();
   if (before.extent.x >= minimum.x && before.extent.y >= minimum.y)
   {
      // A move is undone only if it passes the edge and also reaches further out than before. With
      // x 400 and width 500 in a parent growing from 800 to 900, x would become 500 and the right
      // edge 1000, beyond both 900 and the old 900, so x returns to 400.
      if (x + w > newW && x + w > S64(before.point.x) + before.extent.x)
      {
         x = before.point.x;
         w = before.extent.x;
      }
      if (y + h > newH + yOffset && y + h > S64(before.point.y) + before.extent.y)
      {
         y = before.point.y;
         h = before.extent.y;
      }
      const Point2I position(saturateS32(x), saturateS32(y));
      const Point2I extent(saturateS32(w), saturateS32(h));
      if (!group)
         resize(position, extent);
      else if (mCollapseGroupNum != 0)
      {
         // Lower windows change only their height here. Sideways moves come from the group's top
         // window, which carries the others along; doing both would shift them twice.
         if (extent != before.extent &&
             resizeCollapseGroup(false, true, Point2I(0, 0), saturatedDifference(before.extent, extent)))
            resize(before.point, extent);
      }
      else if (resizeCollapseGroup(true, true, saturatedDifference(before.point, position),
                                   saturatedDifference(before.extent, extent)))
         resize(position, extent);
   }
   // Comes after the resizing, so the height saved for expanding is the one just fitted.
   if (markCollapse && !mIsCollapsed)
      toggleCollapseGroup();

   if (mDocking == dockNone || mDocking == dockInvalid)
      return;
   anchorControl(this, Point2I(saturateS32(newW - oldW), saturateS32(newH - oldH)));
   // The children get the bounds copied on entry and the current ones, so they see the total
   // change, including collapsing and anchoring.
   for (GuiControl* child : childControls())
      child->parentResized(before, getBounds());
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiWindowCollapseCtrl, setCollapseGroup, void, 3, 3,
              "(bool collapse) - Set the window's collapsing state.")
{
   object->setCollapsed(stringToBool(argv[2]));
}

ConsoleMethod(GuiWindowCollapseCtrl, toggleCollapseGroup, void, 2, 2, "() - Toggle the window collapsing.")
{
   object->toggleCollapseGroup();
}

// The first window joins below the second, bringing the windows under it along. Only the grouping
// changes; neither window is moved.
ConsoleFunction(AttachWindows, void, 3, 3,
                " (GuiWindowCollapseCtrl #1, GuiWindowCollapseCtrl #2) #1 = bottom window, #2 = top window")
{
   auto* bottom = dynamic_cast<GuiWindowCollapseCtrl*>(Sim::findObject(argv[1]));
   auto* top = dynamic_cast<GuiWindowCollapseCtrl*>(Sim::findObject(argv[2]));
   if (!bottom)
   {
      Con::warnf("Warning: AttachWindows - could not find window \"%s\"", argv[1]);
      return;
   }
   if (!top)
   {
      Con::warnf("Warning: AttachWindows - could not find window \"%s\"", argv[2]);
      return;
   }
   bottom->moveToCollapseGroup(top, true);
}
