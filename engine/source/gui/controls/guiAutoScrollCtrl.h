// GuiAutoScrollCtrl: a credits-style container. It waits "startDelay" seconds, then moves its first child
// up at "scrollSpeed" pixels a second until the child's bottom has passed the border, waits "resetDelay"
// seconds and starts over from the top. A child that fits never scrolls.
#pragma once

#include "gui/controls/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiAutoScrollCtrl();

   static void initPersistFields();

   /// Puts the child back at the top inside the border, as wide as the control allows.
   void restartScroll(GuiControl* child);
   bool isScrolling() const { return mScrolling; }

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   DECLARE_CONOBJECT(GuiAutoScrollCtrl);
   DECLARE_CATEGORY("Gui Containers");

private:
   bool mScrolling = false;
   F32 mElapsed = 0.0f;
   F32 mStartDelay = 3.0f;
   F32 mResetDelay = 5.0f;
   S32 mChildBorder = 10;
   F32 mScrollSpeed = 1.0f;
   bool mTickCallback = false;
   /// The child's vertical position, with the fractions the speed leaves.
   F32 mChildY = 0.0f;
};
