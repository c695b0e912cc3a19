// The credits scroller: start delay, scrolling, end wait, back to the top.
#include "gui/controls/guiAutoScrollCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
{
   mIsContainer = true;
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::initPersistFields()
{
   addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
   Parent::initPersistFields();
}

void GuiAutoScrollCtrl::restartScroll(GuiControl* child)
{
   if (!child)
      return;
   child->setPosition(Point2I(mChildBorder, mChildBorder));
   child->setExtent(Point2I(saturateS32(S64(getWidth()) - 2 * S64(mChildBorder)), child->getHeight()));
   mChildY = F32(child->getTop());
   mElapsed = 0.0f;
   mScrolling = S64(getHeight()) < S64(child->getTop()) + child->getHeight();
}

bool GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   for (GuiControl* child : childControls())
      restartScroll(child);
   return true;
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
   restartScroll(child);
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   restartScroll(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   VARNOK_UNUSED(child);
   mScrolling = false;
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executef2(this, "onTick");
}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
   if (!mScrolling)
      return;
   const F32 time = mElapsed + timeDelta;
   if (mStartDelay > time)
   {
      mElapsed = time;
      return;
   }
   GuiControl* child = empty() ? nullptr : dynamic_cast<GuiControl*>(first());
   if (!child)
      return;
   if (S64(child->getTop()) + child->getHeight() < S64(getHeight()) - mChildBorder)
   {
      // The scroll is over; the time counts only from here, so the restart comes resetDelay later.
      mElapsed = time;
      if (mStartDelay + mResetDelay < time)
         restartScroll(child);
      return;
   }
   mChildY -= timeDelta * mScrollSpeed;
   child->setPosition(Point2I(child->getLeft(), truncateToS32(mChildY)));
}
