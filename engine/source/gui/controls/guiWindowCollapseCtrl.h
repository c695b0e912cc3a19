// GuiWindowCollapseCtrl: a window that collapses to its title bar and stacks with others into a vertical
// collapse group held by the parent: collapsing or resizing one moves the ones below it, and a window
// dropped just under or over another joins that window's group. A window leaving its parent leaves its
// group too.
#pragma once

#include "gui/controls/guiWindowCtrl.h"

class GuiWindowCollapseCtrl : public GuiWindowCtrl
{
   typedef GuiWindowCtrl Parent;

public:
   /// The height of a collapsed window.
   static constexpr S32 CollapsedHeight = 24;

   GuiWindowCollapseCtrl() = default;

   static void initPersistFields();

   /// Collapses or expands by mIsCollapsed, moving the windows below.
   void handleCollapseGroup();
   void toggleCollapseGroup();
   void setCollapsed(bool collapsed);
   /// Places the windows below this one under it, as this one moved by the delta from its press.
   void moveWithCollapseGroup(Point2I delta);
   /// Moves and sizes the rest of the group after this window's change (deltas old minus new); false
   /// when a window would go below its minimum height, in which case nothing changes.
   bool resizeCollapseGroup(bool widthChanged, bool heightChanged, Point2I positionDelta, Point2I extentDelta);
   /// Joins the target's group (below or above it), taking the windows below this one along.
   void moveToCollapseGroup(GuiWindowCollapseCtrl* target, bool below);
   /// Leaves the group, with the windows below when they still make a group.
   void removeFromCollapseGroup();

   S32 getCollapseGroup() const { return mCollapseGroup; }
   S32 getCollapseGroupNum() const { return mCollapseGroupNum; }
   bool isCollapsed() const { return mIsCollapsed; }

   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onGroupRemove() override;

   DECLARE_CONOBJECT(GuiWindowCollapseCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   typedef Vector<GuiControl*> Group;

   S32 mCollapseGroup = -1;
   S32 mCollapseGroupNum = -1;
   S32 mPreCollapsedYExtent = 0;
   S32 mPreCollapsedYMinExtent = 0;
   bool mIsCollapsed = false;
   bool mIsMouseResizing = false;

   bool sharesMinimizeSlots(GuiControl* sibling) const override;

private:
   /// Where a window at ours (canvas coordinates) comes to rest against another.
   enum SnapSide
   {
      SnapNone,
      SnapOnTop, ///< resting on the other, which is in no group
      SnapUnder, ///< hanging under the other, which is free, the last of its group or right above
   };
   SnapSide snapSide(GuiWindowCollapseCtrl* other, const RectI& ours) const;
   /// The parent's groups; null without a parent control.
   Vector<Group>* groups() const;
   /// This window's group when the recorded place is right, else null (stale fields from a file).
   Group* myGroup() const;
   static GuiWindowCollapseCtrl* windowAt(const Group& group, U32 index);
   /// Gives every window of every group its group and place.
   static void renumber(Vector<Group>& list);
   /// Takes the group out of the list, its windows in no group.
   static void dissolve(Vector<Group>& list, U32 index);
   Vector<GuiWindowCollapseCtrl*> siblingCollapseWindows() const;
   /// The windows below this one in its group.
   Vector<GuiWindowCollapseCtrl*> windowsBelow() const;
   void moveWindowsBelow(S64 dy);
};
