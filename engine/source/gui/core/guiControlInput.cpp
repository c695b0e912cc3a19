// The controls' default input behaviour: unhandled events climb to the parent, the control under a point
// or a rectangle is found, key focus is recorded along the chain of parents, Tab order is searched, and
// accelerator keys and cursors are chosen.
#include "gui/core/guiControl.h"

#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "sim/actionMap.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

// --- mouse --------------------------------------------------------------------------------------------------

bool GuiControl::onInputEvent(const InputEvent& event)
{
   VARNOK_UNUSED(event);
   return false;
}

void GuiControl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

// By default a press runs the control's command and goes no further: unlike a mouse move, it is
// not passed to the parent.
void GuiControl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mVisible && mAwake)
      runCommand();
}

// The move climbs from parent to parent until a control handles it differently, the top is
// reached, or a hidden or sleeping control stops it.
void GuiControl::onMouseMove(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}

void GuiControl::onMouseDragged(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

// True means that the wheel event is used up. If it climbs past the topmost control without being
// used, the result is false.
bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
   // A control that cannot be seen swallows the wheel, so that nothing behind it scrolls.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelUp(event) : false;
}

// Mirrors onMouseWheelUp, including the rule that a hidden or sleeping control uses the event up.
bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelDown(event) : false;
}

void GuiControl::onRightMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onRightMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onRightMouseDragged(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onMiddleMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onMiddleMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

void GuiControl::onMiddleMouseDragged(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
}

// The editor variants of the mouse handlers report false by default, meaning that the control did
// nothing with the event.
bool GuiControl::onMouseDownEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(offset);
   return false;
}

bool GuiControl::onMouseUpEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(offset);
   return false;
}

bool GuiControl::onRightMouseDownEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(offset);
   return false;
}

bool GuiControl::onMouseDraggedEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(offset);
   return false;
}

// --- keys and gamepad ---------------------------------------------------------------------------------------

bool GuiControl::onKeyDown(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

// Releases climb the parents on their own path, separate from presses, so a control may handle one
// and let the other pass.
bool GuiControl::onKeyUp(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyUp(event) : false;
}

// A repeat is treated as another press: it enters through this control's own onKeyDown and climbs
// from there.
bool GuiControl::onKeyRepeat(const GuiEvent& event)
{
   return onKeyDown(event);
}

// Gamepad buttons share the key path, so a control that handles onKeyDown gets them as well and
// can tell them apart only by the event.
bool GuiControl::onGamepadButtonDown(const GuiEvent& event)
{
   return onKeyDown(event);
}

bool GuiControl::onGamepadButtonUp(const GuiEvent& event)
{
   return onKeyUp(event);
}

// Axis and trigger events do not join the key path. Each climbs through the handler of the same
// name in the parents.
bool GuiControl::onGamepadAxisUp(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onGamepadAxisUp(event) : false;
}

bool GuiControl::onGamepadAxisDown(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onGamepadAxisDown(event) : false;
}

bool GuiControl::onGamepadAxisLeft(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onGamepadAxisLeft(event) : false;
}

bool GuiControl::onGamepadAxisRight(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onGamepadAxisRight(event) : false;
}

bool GuiControl::onGamepadTrigger(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onGamepadTrigger(event) : false;
}

// --- hit testing --------------------------------------------------------------------------------------------

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   // The differences are taken in 64 bits because subtracting two extreme S32 values could
   // overflow.
   const S64 x = S64(parentCoordPoint.x) - mBounds.point.x;
   const S64 y = S64(parentCoordPoint.y) - mBounds.point.y;
   // The right and bottom edges lie outside: a control at x 10 with width 5 covers 10 to 14.
   // Neighbours that touch therefore never both claim a point, and an empty control claims none.
   return x >= 0 && x < mBounds.extent.x && y >= 0 && y < mBounds.extent.y;
}

// Takes a point in this control's own coordinates and searches depth first for the topmost hit. It
// does not test whether the point lies inside this control; the caller does that before
// descending.
GuiControl* GuiControl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   Vector<GuiControl*> children = childControls();
   // Later children lie above earlier ones, so the walk runs backwards. The test comes before the
   // decrement, which keeps the unsigned index correct for an empty list.
   for (U32 i = children.size(); i-- > 0;)
   {
      GuiControl* child = children[i];
      // The layer limit applies to direct children only, since the recursion passes -1. A child
      // that cannot be hit is skipped together with everything inside it.
      if ((initialLayer >= 0 && child->mLayer > initialLayer) || !child->mVisible || !child->mCanHit)
         continue;
      if (!child->pointInControl(pt))
         continue;
      // Only modal controls catch the point; others let it fall through to what lies below them.
      GuiControl* hit = child->findHitControl(pt - child->getPosition(), -1);
      // The profile tested is that of the control found deepest in the branch, not necessarily the
      // child's. When it is not modal, the loop goes on to the siblings underneath.
      if (hit && hit->mProfile && hit->mProfile->mModal)
         return hit;
   }
   // With no modal hit among the children, the point falls to this control itself, or to nobody if
   // it cannot be hit.
   return mCanHit ? this : nullptr;
}

bool GuiControl::findHitControls(const RectI& rect, Vector<GuiControl*>& outResult, U32 flags, S32 initialLayer,
                                 U32 depth)
{
   if (!mVisible)
      return false;
   // With this flag a control that cannot be hit hides its whole subtree from the search. Without
   // it the children are still searched.
   if (!mCanHit && (flags & HIT_NoCanHitNoRecurse))
      return false;

   bool selfHit = mCanHit;
   if (flags & HIT_FullBoxOnly)
   {
      // The rectangle moved into the parent's coordinates must hold the whole control.
      const S64 left = S64(rect.point.x) + mBounds.point.x, top = S64(rect.point.y) + mBounds.point.y;
      // For a control at (10, 10) of 20 by 20, the local rectangle (0, 0, 20, 20) runs from 10 to
      // 30 and just holds it. Starting at x 1 instead gives a left edge of 11, and the test fails.
      selfHit = left <= mBounds.point.x && top <= mBounds.point.y &&
                left + rect.extent.x >= S64(mBounds.point.x) + mBounds.extent.x &&
                top + rect.extent.y >= S64(mBounds.point.y) + mBounds.extent.y;
   }

   // A control that is hit can shield its children, except at depth 0: the control on which the
   // search was started still looks inside itself.
   if (!(selfHit && (flags & HIT_ParentPreventsChildHit) && depth > 0))
   {
      bool childHit = false;
      Vector<GuiControl*> children = childControls();
      for (U32 i = children.size(); i-- > 0;)
      {
         GuiControl* child = children[i];
         if (initialLayer >= 0 && child->mLayer > initialLayer)
            continue;
         // Child bounds are in this control's coordinates, as the rectangle is, so they can be
         // compared before the rectangle is shifted for the child.
         if (!rect.overlaps(child->getBounds()))
            continue;
         const RectI inChild(rect.point - child->getPosition(), rect.extent);
         childHit |= child->findHitControls(inChild, outResult, flags, -1, depth + 1);
      }
      if (childHit && !(flags & HIT_AddParentHits))
         return false;
   }

   if (!selfHit)
      return false;
   // This control is added after its children, and children are visited last to first, so the
   // result runs from front to back.
   outResult.push_back(this);
   return true;
}

// --- focus --------------------------------------------------------------------------------------------------

void GuiControl::setFirstResponder()
{
   GuiControl* parent = getParent();
   // Any failed condition leaves the present focus alone. A parent is required because the focus
   // is recorded in the ancestors, not in the control that has it.
   if (!mAwake || !mVisible || !parent || !mProfile || !mProfile->mCanKeyFocus)
      return;
   // The record has to reach the canvas before the callback below, since isFirstResponder asks the
   // canvas who holds the focus.
   parent->setFirstResponderChild(this);
   setUpdate();
   if (isFirstResponder() && isMethod("onGainFirstResponder"))
      Con::executef2(this, "onGainFirstResponder");
}

// The same control is handed on unchanged, so each ancestor up to the canvas points straight at
// the focused control and not at its own child on the way there.
void GuiControl::setFirstResponderChild(GuiControl* ctrl)
{
   // A null control, or one whose profile cannot take keys, does not replace the recorded
   // responder. This is no way to clear the focus; clearFirstResponder does that.
   if (ctrl && ctrl->mProfile && ctrl->mProfile->mCanKeyFocus)
      mFirstResponder = ctrl;
   if (GuiControl* parent = getParent())
      parent->setFirstResponderChild(ctrl);
   if (isFirstResponder() && isMethod("onGainFirstResponder"))
      Con::executef2(this, "onGainFirstResponder");
}

void GuiControl::clearFirstResponder(bool notify)
{
   bool cleared = false;
   // Climbs only while the ancestors still name this control. The first one that records another
   // responder ends the walk, so a focus that has already moved on is not wiped out.
   for (GuiControl* parent = getParent(); parent && parent->mFirstResponder == this; parent = parent->getParent())
   {
      parent->mFirstResponder = nullptr;
      cleared = true;
   }
   // The callback runs only if at least one record was really removed, so clearing twice notifies
   // once.
   if (cleared && notify)
      onLoseFirstResponder();
}

// Giving up the focus this way is silent: onLoseFirstResponder is not called.
void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder(false);
}

void GuiControl::onLoseFirstResponder()
{
   setUpdate();
   // The callback is optional, so it is looked up before the call.
   if (isMethod("onLoseFirstResponder"))
      Con::executef2(this, "onLoseFirstResponder");
}

// The canvas's record alone decides. A control outside a canvas tree never has the focus, even if
// its parent names it.
bool GuiControl::isFirstResponder() const
{
   GuiCanvas* root = getRoot();
   return root && root->getFirstResponder() == this;
}

// --- Tab order ----------------------------------------------------------------------------------------------

namespace
{
   // A sleeping or hidden child drops out of the Tab order together with its whole subtree,
   // because the searches below do not descend into it.
   bool visited(const GuiControl* child)
   {
      return child->isAwake() && child->isVisible();
   }

   bool tabStop(const GuiControlProfile* profile)
   {
      return profile && profile->mTabable;
   }
}

// Children are asked before the control itself, in order and depth first, so this control is the
// answer only when nothing inside it is a tab stop. Each ancestor on the path records the result
// as its responder.
GuiControl* GuiControl::findFirstTabable()
{
   for (GuiControl* child : childControls())
   {
      if (!visited(child))
         continue;
      if (GuiControl* found = child->findFirstTabable())
      {
         mFirstResponder = found;
         return found;
      }
   }
   return tabStop(mProfile) ? this : nullptr;
}

// Walks the whole tree and lets each tab stop overwrite the shared smPrevResponder, so the last
// one visited remains. The recursion passes false because a reset inside a branch would lose what
// earlier branches found.
GuiControl* GuiControl::findLastTabable(bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   if (tabStop(mProfile))
      smPrevResponder = this;
   for (GuiControl* child : childControls())
      if (visited(child))
         child->findLastTabable(false);
   mFirstResponder = smPrevResponder;
   return smPrevResponder;
}

// Visits a control before its children. Once curResponder has been passed, smCurResponder is set
// for the rest of the walk and the next active tab stop is returned. With stops A, B, C and
// current A, the result is B; with current C it is null, and the caller must wrap.
GuiControl* GuiControl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smCurResponder = nullptr;
   if (this == curResponder)
      smCurResponder = this;
   else if (smCurResponder && tabStop(mProfile) && mActive)
      return this;

   GuiControl* found = nullptr;
   for (GuiControl* child : childControls())
   {
      if (!visited(child))
         continue;
      if ((found = child->findNextTabable(curResponder, false)) != nullptr)
         break;
   }
   mFirstResponder = found;
   return found;
}

// The mirror of findNextTabable: it remembers the latest active tab stop until curResponder is
// reached. With A, B, C and current C, the memory goes from A to B, and B is returned. If the
// current control comes first, the result is null.
GuiControl* GuiControl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // This test must precede the recording below, or the current control would be returned as its
   // own predecessor.
   if (this == curResponder)
      return smPrevResponder;
   if (tabStop(mProfile) && mActive)
      smPrevResponder = this;

   GuiControl* found = nullptr;
   for (GuiControl* child : childControls())
   {
      if (!visited(child))
         continue;
      if ((found = child->findPrevTabable(curResponder, false)) != nullptr)
         break;
   }
   mFirstResponder = found;
   return found;
}

// Keeps Tab movement inside this control: past the last stop it goes on at the first, and
// backwards from the first it goes to the last.
GuiControl* GuiControl::findTabableInside(GuiControl* curResponder, bool next)
{
   // controlIsChild accepts the control itself, so that case is ruled out separately. The current
   // responder must be a real descendant.
   if (!curResponder || curResponder == this || !controlIsChild(curResponder))
      return nullptr;
   // The search starts afresh here: a candidate found before this control lies outside it.
   smCurResponder = nullptr;
   smPrevResponder = nullptr;
   // The loop starts at the children, so this control is not a candidate in the ordinary step, and
   // false is passed because the shared state was reset just above.
   for (GuiControl* child : childControls())
   {
      if (!visited(child))
         continue;
      GuiControl* found =
         next ? child->findNextTabable(curResponder, false) : child->findPrevTabable(curResponder, false);
      if (found)
      {
         mFirstResponder = found;
         return found;
      }
   }
   // Reached when the current responder is at the end of the order. With A, B, C inside, going on
   // from C gives A and going back from A gives C.
   GuiControl* wrapped = next ? findFirstTabable() : findLastTabable();
   mFirstResponder = wrapped;
   return wrapped;
}

// Searches the subtree depth first. A null argument matches no control and gives false.
bool GuiControl::controlIsChild(GuiControl* ctrl)
{
   if (ctrl == this)
      return true;
   for (GuiControl* child : childControls())
      if (child->controlIsChild(ctrl))
         return true;
   return false;
}

// --- accelerators -------------------------------------------------------------------------------------------

void GuiControl::addAcceleratorKey()
{
   GuiCanvas* root = getRoot();
   // Nothing is registered without a key text or outside a canvas, since the canvas keeps the
   // accelerators.
   if (!mAcceleratorKey || !mAcceleratorKey[0] || !root)
      return;
   ActionMap::EventDescriptor descriptor;
   // A key text that cannot be turned into an event is skipped without a message.
   if (!ActionMap::createEventDescriptor(mAcceleratorKey, &descriptor))
      return;
   root->addAcceleratorKey(this, 0, descriptor.eventCode, descriptor.flags);
}

// Registers this control and then its subtree. Unlike the Tab searches, it does not leave out
// hidden or sleeping children.
void GuiControl::buildAcceleratorMap()
{
   addAcceleratorKey();
   for (GuiControl* child : childControls())
      child->buildAcceleratorMap();
}

// Pressing the accelerator has the same effect as onAction. The index is ignored because
// addAcceleratorKey registers each control with 0 only.
void GuiControl::acceleratorKeyPress(U32 index)
{
   VARNOK_UNUSED(index);
   onAction();
}

void GuiControl::acceleratorKeyRelease(U32 index)
{
   VARNOK_UNUSED(index);
}

// --- cursor and mouse lock ----------------------------------------------------------------------------------

void GuiControl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   // Both references are left as the caller set them, so the caller's choice of cursor stands.
   VARNOK_UNUSED(cursor);
   VARNOK_UNUSED(showCursor);
   VARNOK_UNUSED(lastEvent);
   GuiCanvas* root = getRoot();
   // A shape of -1 means that nothing was pushed and there is nothing to take off. The control
   // that holds the mouse lock keeps its shape.
   if (!root || root->getCursorShape() == -1 || root->getMouseLockedControl() == this)
      return;
   // The shape another control pushed is taken off again once the mouse is elsewhere.
   if (PlatformWindow* window = root->getPlatformWindow())
      if (PlatformCursorController* controller = window->getCursorController())
         controller->popCursor();
   // Marks the pushed shape as gone, so that the next call does not pop a second time.
   root->setCursorShape(-1);
}

bool GuiControl::isMouseLocked() const
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}

// Outside a canvas tree this does nothing, as the lock is kept by the canvas.
void GuiControl::mouseLock()
{
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
}

void GuiControl::mouseUnlock()
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
}
