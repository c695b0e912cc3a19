// GuiRolloutCtrl: a section with a header bar and one child. Clicking the header collapses the section to
// the header or expands it to hold the child, over a few ticks or at once; inspector groups derive from
// it. With twelve or more bitmap-array cells the header and frame are drawn from them.
#pragma once

#include "gui/controls/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiRolloutCtrl();

   static void initPersistFields();

   /// Header and expanded rectangles from the profile and the child; the expanded height.
   virtual S32 calculateHeights();
   /// Expands to hold the child, or collapses to the header without one.
   virtual void sizeToContents();
   void instantExpand();
   void instantCollapse();
   /// Animates toward the height; nothing while an animation runs.
   void startAnimation(S32 height);

   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   const RectI& getHeaderRect() const { return mHeaderRect; }
   const RectI& getExpandedRect() const { return mExpandedRect; }

   bool onAdd() override;
   bool onWake() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void processTick() override;

   DECLARE_CONOBJECT(GuiRolloutCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   StringTableEntry mCaption;
   RectI mHeaderRect = RectI(0, 0, 0, 0);
   RectI mExpandedRect = RectI(0, 0, 200, 60);
   RectI mChildRect = RectI(0, 0, 0, 0);
   /// Four spacings: point.x left, point.y top, extent.x right, extent.y bottom.
   RectI mMargin = RectI(0, 0, 0, 0);
   bool mExpanded = true;
   bool mAnimating = false;
   bool mCollapsing = false;
   S32 mTargetHeight = 40;
   S32 mAnimationStep = 1;
   S32 mDefaultHeight = 40;
   bool mClickCollapse = true;
   bool mHideHeader = false;
   bool mHasBitmapArray = false;

private:
   /// Whether the profile's sheet has the twelve cells the header and frame are drawn from.
   bool hasSkin() const;
   /// The height a cell of the profile's sheet gives.
   S32 cellHeight(U32 index) const;
   /// The first child control, or null.
   GuiControl* firstChild() const;
   /// Calls the script method when the script defines it.
   void notify(const char* callback);
   static bool setExpandedProt(ConsoleObject* object, const char* data);
};
