// Rollouts: the header, the expanded height, the tick animation between the two, and the click that
// starts it.
#include "gui/controls/guiRolloutCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"

// Shows one child control under a clickable header and switches between the header's height and
// the height that the child needs. calculateHeights measures both, and the instant methods resize
// to one of them at once, while startAnimation sets a target that processTick approaches step by
// step. resize lays the child out inside the body, and childResized goes the other way, fitting
// the rollout to the child. The expanded and animating flags steer both directions, so they must
// be set before a resize.
IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

namespace
{
   /// The height a header and a body allowance take without a skin.
   constexpr S32 PlainHeaderHeight = 20;
   /// The cells a skinned rollout needs: collapsed bar (0-2), expanded frame (3-11).
   constexpr S32 SkinCells = 12;
   constexpr U8 ControlKeys = 0x0c;
}

GuiRolloutCtrl::GuiRolloutCtrl()
{
   mCaption = StringTable::insert("", true);
   mIsContainer = true;
   // The animation advances only in processTick; without ticks, startAnimation would leave the
   // rollout marked as animating for good.
   setProcessTicks(true);
}

void GuiRolloutCtrl::initPersistFields()
{
   addField("Caption", TypeCaseString, Offset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypeRectI, Offset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
   addProtectedField("Expanded", TypeBool, Offset(mExpanded, GuiRolloutCtrl), &setExpandedProt, &defaultProtectedGetFn);
   addField("ClickCollapse", TypeBool, Offset(mClickCollapse, GuiRolloutCtrl));
   addField("HideHeader", TypeBool, Offset(mHideHeader, GuiRolloutCtrl));
   Parent::initPersistFields();
}

bool GuiRolloutCtrl::setExpandedProt(ConsoleObject* object, const char* data)
{
   auto* rollout = static_cast<GuiRolloutCtrl*>(object);
   if (stringToBool(data))
      rollout->instantExpand();
   else
      rollout->instantCollapse();
   // False tells the console not to store the value itself: the instant methods have already set
   // mExpanded along with the size.
   return false;
}

bool GuiRolloutCtrl::hasSkin() const
{
   return mHasBitmapArray && mProfile && mProfile->mBitmapArrayRects.size() >= U32(SkinCells);
}

S32 GuiRolloutCtrl::cellHeight(U32 index) const
{
   return mProfile ? mProfile->getBitmapArrayRect(index).extent.y : 0;
}

GuiControl* GuiRolloutCtrl::firstChild() const
{
   // Only the first child is measured, laid out and shown or hidden by this class. The result is
   // null when there is none or when it is not a GuiControl, and callers check for that.
   return empty() ? nullptr : dynamic_cast<GuiControl*>(at(0));
}

void GuiRolloutCtrl::notify(const char* callback)
{
   // The Expanded field can be set before the object is registered, so the callback waits for
   // registration and for a script method of that name.
   if (isProperlyAdded() && isMethod(callback))
      Con::executef2(this, callback);
}

// --- heights ------------------------------------------------------------------------------------------------

S32 GuiRolloutCtrl::calculateHeights()
{
   S32 header = PlainHeaderHeight;
   S32 allowance = PlainHeaderHeight;
   if (hasSkin())
   {
      header = cellHeight(1);
      allowance = cellHeight(3);
   }
   // Both go to 0, so a rollout with a hidden header collapses to no height and expands to the
   // body alone.
   if (mHideHeader)
      header = allowance = 0;
   mHeaderRect.set(0, 0, getWidth(), header);

   // The default height stands in for the body as long as there is no child to measure.
   S32 body = mDefaultHeight;
   if (!empty())
      if (GuiControl* child = firstChild())
         body = saturateS32(S64(child->getHeight()) + mMargin.point.y + mMargin.extent.y);
   mExpandedRect.set(0, 0, getWidth(), saturateS32(S64(allowance) + body));
   return mExpandedRect.extent.y;
}

void GuiRolloutCtrl::instantExpand()
{
   mTargetHeight = mExpandedRect.extent.y;
   mCollapsing = mAnimating = false;
   // Set before resize(), which reads these flags to decide whether the child fills the body.
   mExpanded = true;
   resize(saturatedSum(getPosition(), mExpandedRect.point), mExpandedRect.extent);
   // Told last, so that script finds the final state and height.
   notify("onExpanded");
}

void GuiRolloutCtrl::instantCollapse()
{
   mTargetHeight = mHeaderRect.extent.y;
   mCollapsing = mAnimating = false;
   // With the flag already false, resize() leaves the child's height alone, and the expanded
   // height can still be measured from it.
   mExpanded = false;
   resize(saturatedSum(getPosition(), mHeaderRect.point), mHeaderRect.extent);
   notify("onCollapsed");
}

void GuiRolloutCtrl::sizeToContents()
{
   calculateHeights();
   // The outcome depends only on the child, not on the earlier state: a collapsed rollout that has
   // one is opened.
   if (firstChild())
      instantExpand();
   else
      instantCollapse();
}

// --- animation ----------------------------------------------------------------------------------------------

void GuiRolloutCtrl::startAnimation(S32 height)
{
   // A request made during an animation is dropped, neither queued nor turned into a reversal.
   if (mAnimating)
      return;
   // Already at the wanted height: only the flag is brought into line, with no animation and no
   // callback.
   if (height == getHeight())
   {
      mExpanded = height != mHeaderRect.extent.y;
      return;
   }
   mTargetHeight = height;
   mCollapsing = getHeight() > height;
   const S64 distance = S64(getHeight()) - height;
   // A third of the way per tick. From 20 to 130 the step is 36, giving 56, 92, 128 and then 130,
   // where the fourth tick stops at the target.
   mAnimationStep = S32((distance < 0 ? -distance : distance) / 3);
   mAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mAnimating)
      return;
   // Distances of 1 or 2 divide to a step of 0, which would never arrive.
   if (mAnimationStep == 0)
      mAnimationStep = 1;

   const S64 current = getHeight();
   S64 next = current;
   bool ended = false;
   if (mCollapsing)
   {
      if (current - mAnimationStep < mTargetHeight || current < mTargetHeight)
      {
         next = mTargetHeight;
         ended = true;
         mExpanded = false;
      }
      else
         next = current - mAnimationStep;
   }
   else
   {
      // The comparison is strict, so landing exactly on the target does not end the animation yet.
      // From 20 to 110 the step is 30: three ticks reach 110, and a fourth ends it without
      // changing the height.
      if (current + mAnimationStep > mTargetHeight || current > mTargetHeight)
      {
         next = mTargetHeight;
         ended = true;
         mExpanded = true;
      }
      else
         next = current + mAnimationStep;
   }

   // Held weakly: the callbacks and the parent's layout run script.
   SimObjectPtr<GuiRolloutCtrl> self(this);
   if (next != current)
      setHeight(S32(next));
   if (!self)
      return;
   if (ended)
   {
      // Cleared before the callback, so that script may start the next animation from it;
      // startAnimation would otherwise return at once.
      mAnimating = false;
      notify(mCollapsing ? "onCollapsed" : "onExpanded");
      if (!self)
         return;
      calculateHeights();
   }
   if (GuiControl* parent = getParent())
   {
      // Told on each tick, so the parent can rearrange its other children while the height
      // changes.
      parent->childResized(this);
      if (!self)
         return;
      // Applies when the parent itself sits directly in a scroll control, and keeps the moving
      // rollout in view.
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->getParent()))
         scroll->makeRectVisible(getBounds());
   }
}

// --- the control's operations -------------------------------------------------------------------------------

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Must precede calculateHeights, which takes the header's height from the skin if there is one.
   mHasBitmapArray = mProfile && mProfile->constructBitmapArray() > 0;
   calculateHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mHasBitmapArray = mProfile && mProfile->constructBitmapArray() > 0;
   // An expanded rollout is fitted to its child again on waking; a collapsed or moving one keeps
   // its height.
   if (mExpanded && !mAnimating)
      sizeToContents();
   return true;
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // Adding a control opens the rollout, whereas removing one only measures again.
   sizeToContents();
}

void GuiRolloutCtrl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   calculateHeights();
}

bool GuiRolloutCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   calculateHeights();
   GuiControl* child = firstChild();
   // childResized switches the layout off while it resizes, which keeps child and rollout from
   // resizing each other in turn.
   if (!mWindowLayout || !child)
      return false;

   S32 h = 0;
   // The same allowance that calculateHeights adds. In the example of 130 with margins 4 and 6,
   // 130 - 4 - 6 - 20 gives the child its 100 back, so measuring and laying out agree.
   if (!mHideHeader)
      h = hasSkin() ? cellHeight(3) : PlainHeaderHeight;
   const S64 left = mMargin.point.x, top = mMargin.point.y, right = mMargin.extent.x, bottom = mMargin.extent.y;
   // While collapsed or on the way, the child keeps its height: the expanded height is measured from it,
   // and a child squeezed into the header would leave nothing to expand to.
   const S32 height = mExpanded && !mAnimating ? saturateS32(getHeight() - top - bottom - h) : child->getHeight();
   mChildRect.set(saturateS32(left), saturateS32(top + mHeaderRect.extent.y), saturateS32(getWidth() - left - right),
                  height);
   return child->resize(mChildRect.point, mChildRect.extent);
}

void GuiRolloutCtrl::childResized(GuiControl* child)
{
   VARNOK_UNUSED(child);
   calculateHeights();
   // While collapsed or moving, only the measurements change; the new height is used by the next
   // expansion.
   if (mExpanded && !mAnimating)
   {
      // The rollout follows the child's new height; its own resize must not lay the child out again.
      mWindowLayout = false;
      instantExpand();
      mWindowLayout = true;
   }
}

// --- input --------------------------------------------------------------------------------------------------

void GuiRolloutCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // The lock brings the release here even if the cursor has left, and onMouseUp takes it as proof
   // that the press began on this control.
   mouseLock();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mClickCollapse && mHeaderRect.pointInRect(local) && !mAnimating && isMouseLocked())
   {
      SimObjectPtr<GuiRolloutCtrl> self(this);
      // Any bit of the mask is enough. The click then collapses the sibling rollouts that allow
      // click collapsing and opens this one; if it is already open, it stays open. A plain click
      // toggles.
      if (event.modifier & ControlKeys)
      {
         if (GuiControl* parent = getParent())
         {
            // Gathered before any is collapsed, because onCollapsed runs script that may change
            // the parent's list during the loop. The weak pointers let deleted siblings be
            // skipped.
            Vector<SimObjectPtr<GuiRolloutCtrl>> siblings;
            for (SimObject* sibling : *parent)
               if (auto* rollout = dynamic_cast<GuiRolloutCtrl*>(sibling); rollout && rollout != this)
                  siblings.push_back(rollout);
            for (SimObjectPtr<GuiRolloutCtrl>& rollout : siblings)
               if (rollout && rollout->mClickCollapse)
                  rollout->instantCollapse();
         }
         if (self && !mExpanded)
            startAnimation(mExpandedRect.extent.y);
      }
      else if (mExpanded)
         startAnimation(mHeaderRect.extent.y);
      else
         startAnimation(mExpandedRect.extent.y);
      if (!self)
         return;
   }
   // Asked again because script run above may have released the lock already.
   if (isMouseLocked())
      mouseUnlock();
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   // Without a profile, font or device nothing is drawn, the child included.
   if (!mProfile || mProfile->mFont.isNull() || !device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const RectI bounds(offset, getExtent());
   if (mProfile->mOpaque && mProfile->mFillColor.alpha == 255)
      drawer->drawRectFill(bounds, mProfile->mFillColor);

   if (hasSkin())
   {
      // The expanded frame also serves during an animation, in both directions.
      if (mExpanded || mAnimating)
         renderSizableBitmapBordersFilledIndex(bounds, mHideHeader ? 6 : 3, mProfile);
      else
         renderFixedBitmapBordersFilled(bounds, 1, mProfile);
   }
   if (!(mExpanded && mHideHeader))
   {
      drawer->setBitmapModulation(mProfile->mFontColors[0]);
      const Point2I at = saturatedSum(saturatedSum(offset, mHeaderRect.point), mProfile->mTextOffset);
      renderJustifiedText(at, mHeaderRect.extent, mCaption);
      // Cleared again so that the caption's colour does not tint the bitmaps drawn after it.
      drawer->clearBitmapModulation();
   }
   if (GuiControl* child = firstChild())
   {
      // The child is visible throughout an animation, so it is uncovered or covered gradually.
      // This is settled before renderChildControls, so it takes effect in the same frame.
      const bool show = mExpanded || mAnimating;
      if (child->isVisible() != show)
         child->setVisible(show);
   }
   renderChildControls(offset, updateRect);
   renderBorder(bounds, mProfile);
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "isExpanded(); - returns true/false")
{
   return object->isExpanded();
}

ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "%rollout.collapse();")
{
   // Heads for the header height last measured. When the rollout is already that high, onCollapsed
   // is not called.
   object->startAnimation(object->getHeaderRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "%rollout.expand();")
{
   object->startAnimation(object->getExpandedRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, toggleCollapse, void, 2, 2, "%rollout.toggle();")
{
   // During an animation isExpanded still gives the state it started from, and startAnimation
   // ignores the call.
   if (object->isExpanded())
      object->startAnimation(object->getHeaderRect().extent.y);
   else
      object->startAnimation(object->getExpandedRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "%rollout.collapse();")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "%rollout.expand();")
{
   object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, toggleExpanded, void, 2, 3, "toggleExpanded( bool instant )")
{
   // Leaving the argument out means an animated change; argc is tested first, so argv[2] is read
   // only when given.
   const bool instant = argc > 2 && stringToBool(argv[2]);
   if (instant)
   {
      if (object->isExpanded())
         object->instantCollapse();
      else
         object->instantExpand();
   }
   else if (object->isExpanded())
      object->startAnimation(object->getHeaderRect().extent.y);
   else
      object->startAnimation(object->getExpandedRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "%rollout.sizeToContents()")
{
   object->sizeToContents();
}
