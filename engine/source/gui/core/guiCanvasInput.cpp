// The canvas as the window's input consumer: mouse position and buttons with click counting, the mouse
// lock with its enter and leave tracking, keys with Tab and accelerators, gamepad navigation with
// auto-repeat, the cursor state, and the tooltip step of each frame.
#include "gui/core/guiCanvas.h"

#include "gui/core/guiClock.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <cmath>

namespace
{
   /// The gamepad axis repeat of one axis group and gamepad: shared by every canvas.
   struct AxisRepeat
   {
      // Scales the repeat delay. It starts at 1, is multiplied by 0.9 for each step that is let
      // through, and stops falling at 0.2.
      F32 factor = 1.0f;
      // Tick count of the last step let through. The zero of a fresh or reset entry makes the
      // elapsed time the whole tick count, so the first push is not held back once the clock has
      // passed the delay.
      U32 lastTime = 0;
   };
   constexpr U32 GamepadCount = 4;
   // Two axes of one group on the same gamepad share an entry, so either of them falling below
   // half deflection restarts the timing of both.
   AxisRepeat sAxisRepeat[3][GamepadCount];

   /// The repeat group of an axis: the left stick's and right stick's y (and the mouse y), the triggers
   /// (and the mouse wheel), everything else.
   U32 axisGroup(U32 code)
   {
      switch (code)
      {
         case InputObjectCode::YAxis:
         case InputObjectCode::ThumbLY:
         case InputObjectCode::ThumbRY: return 0;
         case InputObjectCode::ZAxis:
         case InputObjectCode::TriggerL:
         case InputObjectCode::TriggerR: return 1;
         default: return 2;
      }
   }

   /// Either key of a pair counts as both when accelerators are matched.
   U32 widenModifiers(U32 modifiers)
   {
      // With just the left Shift held the result has both Shift bits set. The accelerator map is
      // compared for equality with it, so an entry matches only if its modifier holds both bits of
      // every pair it uses.
      for (U32 pair : {U32(InputModifier::Shift), U32(InputModifier::Ctrl), U32(InputModifier::Alt)})
         if (modifiers & pair)
            modifiers |= pair;
      return modifiers;
   }

   // What a window without a cursor controller counts as a double click.
   constexpr U32 DefaultDoubleClickTime = 500;
   // Pixels on each axis, measured from the last click: a drift of 4 still counts as the same
   // spot, 5 does not.
   constexpr S32 DefaultDoubleClickSize = 4;
}

bool GuiCanvas::processInputEvent(InputEvent& event)
{
   // The first responder sees the raw event before the canvas does. If it takes a mouse event,
   // neither the cursor position nor the button flags below are updated.
   if (GuiControl* responder = getFirstResponder())
      if (responder->onInputEvent(event))
         return true;
   switch (event.deviceType)
   {
      case InputDeviceType::Mouse: return (mCursorOn || mMouseThrough) && processMouseEvent(event);
      case InputDeviceType::Keyboard: return processKeyboardEvent(event);
      case InputDeviceType::Gamepad: return processGamepadEvent(event);
      default: return false;
   }
}

// --- mouse --------------------------------------------------------------------------------------------------

bool GuiCanvas::processMouseEvent(InputEvent& event)
{
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::processMouseEvent - no window present!");
      return false;
   }
   // Only the low eight bits of the modifiers reach the mouse handlers.
   mLastEvent.modifier = U8(event.modifiers);
   const U32 code = event.objectCode;

   if (event.objectType == InputObjectType::Axis && (code == InputObjectCode::XAxis || code == InputObjectCode::YAxis))
   {
      // One event carries one axis, so a diagonal movement arrives as two events and is routed
      // twice. Make sets the coordinate outright, Move adds to it.
      const bool horizontal = code == InputObjectCode::XAxis;
      F32& coordinate = horizontal ? mCursorPt.x : mCursorPt.y;
      if (event.action == InputAction::Make)
         coordinate = F32(truncateToS32(event.value));
      else if (event.action == InputAction::Move)
         coordinate += F32(truncateToS32(event.value));
      // The last pixel inside the canvas: a width of 1024 gives 1023. For a width of 0 it is -1,
      // and the outer getMax below then still yields 0.
      const F32 last = F32((horizontal ? getWidth() : getHeight()) - 1);
      coordinate = getMax(0.0f, getMin(coordinate, last));
      mLastEvent.mousePoint = getCursorPos();

      // Leaving the neighbourhood of the last click ends a running double click for all three
      // buttons. The distance is taken from the click point, not from the previous move, and its
      // fraction is dropped: 4.9 pixels count as 4.
      PlatformCursorController* controller = mPlatformWindow->getCursorController();
      const S32 width = controller ? controller->getDoubleClickWidth() : DefaultDoubleClickSize;
      const S32 height = controller ? controller->getDoubleClickHeight() : DefaultDoubleClickSize;
      if (truncateToS32(std::fabs(mCursorPt.x - mLastClickPt.x)) > width ||
          truncateToS32(std::fabs(mCursorPt.y - mLastClickPt.y)) > height)
         mLeftPending = mRightPending = mMiddlePending = false;

      // With several buttons held a move is one drag only, left before right before middle.
      if (mLeftDown)
         rootMouseDragged(mLastEvent);
      else if (mRightDown)
         rootRightMouseDragged(mLastEvent);
      else if (mMiddleDown)
         rootMiddleMouseDragged(mLastEvent);
      else
         rootMouseMove(mLastEvent);
      return true;
   }

   // Both wheel axes use the same two handlers and are told apart by mouseAxis, 1 for ZAxis and 0
   // for RZAxis. A value of exactly 0 goes to the wheel-up handler.
   if (code == InputObjectCode::ZAxis || code == InputObjectCode::RZAxis)
   {
      mLastEvent.mousePoint = getCursorPos();
      mLastEvent.fval = event.value;
      mLastEvent.mouseAxis = code == InputObjectCode::ZAxis ? 1 : 0;
      return event.value >= 0.0f ? rootMouseWheelUp(mLastEvent) : rootMouseWheelDown(mLastEvent);
   }

   if (event.objectType == InputObjectType::Button)
   {
      mLastEvent.mousePoint = getCursorPos();
      // Recorded for presses and releases alike, so the drift test above measures from the latest
      // button event.
      mLastClickPt = mCursorPt;
      // Serves twice: as the double-click flag of this button and, by its address, as the note of
      // which button it is in the dispatch below.
      bool* pending = nullptr;
      switch (code)
      {
         case InputObjectCode::Button0: pending = &mLeftPending; break;
         case InputObjectCode::Button0 + 1: pending = &mRightPending; break;
         case InputObjectCode::Button0 + 2: pending = &mMiddlePending; break;
         default: return false;
      }
      if (event.action == InputAction::Make)
      {
         PlatformCursorController* controller = mPlatformWindow->getCursorController();
         const U32 doubleClickTime = controller ? controller->getDoubleClickTime() : DefaultDoubleClickTime;
         // One click time for the three buttons, a pending flag for each.
         const U32 now = Platform::getVirtualMilliseconds();
         // The window slides with each press, as mLastClickTime is renewed below. With a limit of
         // 500 ms, left presses at 1000, 1400 and 1800 count 1, 2 and 3, while one at 2400 starts
         // again at 1. The unsigned difference stays right when the clock wraps.
         if (*pending && now - mLastClickTime <= doubleClickTime)
            ++mClickCount;
         else
         {
            mClickCount = 1;
            *pending = true;
         }
         mLastEvent.mouseClickCount = mClickCount;
         mLastClickTime = now;
         if (pending == &mLeftPending)
            rootMouseDown(mLastEvent);
         else if (pending == &mRightPending)
            rootRightMouseDown(mLastEvent);
         else
            rootMiddleMouseDown(mLastEvent);
      }
      else if (event.action == InputAction::Break)
      {
         if (pending == &mLeftPending)
            rootMouseUp(mLastEvent);
         else if (pending == &mRightPending)
            rootRightMouseUp(mLastEvent);
         else
            rootMiddleMouseUp(mLastEvent);
      }
      return true;
   }
   return false;
}

void GuiCanvas::rootMouseDown(const GuiEvent& event)
{
   // Set even if no control takes the press, since this flag is what turns the following moves
   // into drags.
   mLeftDown = true;
   if (GuiControl* locked = mMouseLockedControl)
   {
      // The lock holder gets the press wherever the cursor is, with no hit test.
      locked->onMouseDown(event);
      return;
   }
   // Left presses go to the top-most layer's hit that is active or modal.
   Vector<GuiControl*> layers = childControls();
   // The last child is the top-most layer, so the walk runs backwards.
   for (U32 i = layers.size(); i-- > 0;)
   {
      GuiControl* layer = layers[i];
      GuiControl* hit = layer->findHitControl(event.mousePoint - layer->getPosition(), -1);
      if (!hit)
         continue;
      // A hit that is neither active nor modal does not stop the press: the search goes on in the
      // layer below.
      GuiControlProfile* profile = hit->getControlProfile();
      if (hit->isActive() || (profile && profile->mModal))
      {
         // The walk ends with this call, which matters because the handler may change the layers
         // while the list holds plain pointers.
         hit->onMouseDown(event);
         return;
      }
   }
}

GuiControl* GuiCanvas::mouseTarget(const GuiEvent& event)
{
   // A lock decides the target without a hit test and leaves the hover state alone.
   if (GuiControl* locked = mMouseLockedControl)
      return locked;
   // Brings the hover up to date first, with its leave and enter calls, so the control returned is
   // the one under this event's point. It may be null.
   refreshMouseControl(event);
   return mMouseControl;
}

void GuiCanvas::routeToMouseControl(const GuiEvent& event, MouseHandler handler)
{
   if (GuiControl* control = mouseTarget(event))
      (control->*handler)(event);
}

void GuiCanvas::routeMove(const GuiEvent& event, MouseHandler handler)
{
   // Without a lock a move is routed like any other event. With one, just the holder may hear of
   // the cursor entering or leaving it.
   if (!mMouseLockedControl)
   {
      routeToMouseControl(event, handler);
      return;
   }
   checkLockMouseMove(event);
   // The lock is read again, because the enter or leave handler called above may have released it
   // or deleted its holder.
   if (GuiControl* locked = mMouseLockedControl)
      (locked->*handler)(event);
}

void GuiCanvas::rootMouseUp(const GuiEvent& event)
{
   // Cleared before the routing, whether or not a control takes the release. The release goes to
   // the lock holder or else to whatever is under the cursor, so a control that must see the end
   // of its own press has to lock the mouse.
   mLeftDown = false;
   routeToMouseControl(event, &GuiControl::onMouseUp);
}

void GuiCanvas::rootMouseMove(const GuiEvent& event)
{
   routeMove(event, &GuiControl::onMouseMove);
}

void GuiCanvas::rootMouseDragged(const GuiEvent& event)
{
   routeMove(event, &GuiControl::onMouseDragged);
}

void GuiCanvas::rootRightMouseDown(const GuiEvent& event)
{
   mRightDown = true;
   // Unlike a left press, this goes to the control the canvas-wide hit test finds, with no look at
   // the active or modal state here and no second try in a lower layer.
   routeToMouseControl(event, &GuiControl::onRightMouseDown);
}

void GuiCanvas::rootRightMouseUp(const GuiEvent& event)
{
   mRightDown = false;
   routeToMouseControl(event, &GuiControl::onRightMouseUp);
}

void GuiCanvas::rootRightMouseDragged(const GuiEvent& event)
{
   routeMove(event, &GuiControl::onRightMouseDragged);
}

void GuiCanvas::rootMiddleMouseDown(const GuiEvent& event)
{
   mMiddleDown = true;
   routeToMouseControl(event, &GuiControl::onMiddleMouseDown);
}

void GuiCanvas::rootMiddleMouseUp(const GuiEvent& event)
{
   mMiddleDown = false;
   routeToMouseControl(event, &GuiControl::onMiddleMouseUp);
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEvent& event)
{
   routeMove(event, &GuiControl::onMiddleMouseDragged);
}

bool GuiCanvas::rootMouseWheelUp(const GuiEvent& event)
{
   GuiControl* control = mouseTarget(event);
   // False if nothing is under the cursor or the control declines, which reports the wheel event
   // as not handled.
   return control && control->onMouseWheelUp(event);
}

bool GuiCanvas::rootMouseWheelDown(const GuiEvent& event)
{
   GuiControl* control = mouseTarget(event);
   return control && control->onMouseWheelDown(event);
}

void GuiCanvas::refreshMouseControl(const GuiEvent& event)
{
   // With no children left the hover is dropped without a leave call.
   if (empty())
   {
      mMouseControl = nullptr;
      return;
   }
   // Held weakly, since the leave handler below may delete the control the cursor is about to
   // enter.
   SimObjectPtr<GuiControl> hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl)
      return;
   // The order is leave, switch, enter. The old control is still mMouseControl while its leave
   // handler runs. If that handler deletes the new one, hit reads null, the hover becomes empty
   // and no enter call follows.
   if (GuiControl* old = mMouseControl)
      old->onMouseLeave(event);
   mMouseControl = hit;
   if (hit)
      hit->onMouseEnter(event);
}

void GuiCanvas::refreshMouseControlAtCursor()
{
   // Only the position is filled in, so enter and leave handlers called from here cannot rely on
   // buttons, modifiers or click counts.
   GuiEvent event;
   event.mousePoint = getCursorPos();
   refreshMouseControl(event);
}

void GuiCanvas::checkLockMouseMove(const GuiEvent& event)
{
   SimObjectPtr<GuiControl> hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl)
      return;
   // While control A holds the lock, moving from A to B calls leave on A, moving from B to C calls
   // nobody, and moving from C to A calls enter on A. The hover itself follows the cursor in all
   // three cases.
   GuiControl* locked = mMouseLockedControl;
   if (locked && mMouseControl == locked)
      locked->onMouseLeave(event);
   else if (locked && hit == locked)
      locked->onMouseEnter(event);
   mMouseControl = hit;
}

// --- keys ---------------------------------------------------------------------------------------------------

bool GuiCanvas::processKeyboardEvent(InputEvent& event)
{
   mLastEvent.ascii = event.character;
   mLastEvent.modifier = U8(event.modifiers);
   mLastEvent.keyCode = S32(event.objectCode);
   const U32 widened = widenModifiers(event.modifiers);

   // The first live entry for the key; its control is held while it runs (its script may change layers,
   // which rebuilds the map).
   auto accelerator = [this, &event, widened](bool press)
   {
      // The first match ends the search, so if two live controls share a key and modifiers, the
      // earlier entry wins.
      for (size_t i = 0; i < mAcceleratorMap.size(); ++i)
      {
         const AccKeyMap& entry = mAcceleratorMap[i];
         if (!entry.ctrl || entry.keyCode != event.objectCode || entry.modifier != widened)
            continue;
         SimObjectPtr<GuiControl> control = entry.ctrl;
         // Copied like the control, because a rebuild during the call would leave the entry
         // reference dangling.
         const U32 index = entry.index;
         if (press)
            control->acceleratorKeyPress(index);
         else
            control->acceleratorKeyRelease(index);
         return true;
      }
      return false;
   };

   switch (event.action)
   {
      case InputAction::Make:
         // A new press is offered in a fixed order: the first responder, then Tab navigation, then
         // the accelerators. A text control can thus keep keys that are accelerators elsewhere.
         if (GuiControl* responder = getFirstResponder())
            if (responder->onKeyDown(mLastEvent))
               return true;
         if (mCursorOn && event.objectCode == EngineKey::Tab && !empty())
         {
            // Backward tabbing accepts further modifiers beside Shift, while forward tabbing needs
            // a bare Tab. If no control can take the focus, the key goes on to the accelerators.
            if (event.modifiers & InputModifier::Shift)
            {
               if (tabPrev())
                  return true;
            }
            else if (event.modifiers == 0 && tabNext())
               return true;
         }
         return accelerator(true);
      case InputAction::Break:
         if (GuiControl* responder = getFirstResponder())
            if (responder->onKeyUp(mLastEvent))
               return true;
         return accelerator(false);
      case InputAction::Repeat:
         // The order is reversed for a repeat: accelerators come first, and a held accelerator key
         // calls acceleratorKeyPress again each time.
         if (accelerator(true))
            return true;
         if (GuiControl* responder = getFirstResponder())
            return responder->onKeyRepeat(mLastEvent);
         return false;
      default: return false;
   }
}

bool GuiCanvas::tabNext()
{
   Vector<GuiControl*> layers = childControls();
   if (layers.empty())
      return false;
   // Tabbing stays within the top-most layer, so the focus cannot move to controls beneath a
   // dialog.
   GuiControl* top = layers.last();
   GuiControl* current = getFirstResponder();
   GuiControl* next = top->findNextTabable(current, true);
   if (!next)
      next = top->findFirstTabable();
   // A layer whose one tabable control already has the focus wraps round to that control. This
   // counts as not handled.
   if (!next || next == current)
      return false;
   next->setFirstResponder();
   return true;
}

bool GuiCanvas::tabPrev()
{
   Vector<GuiControl*> layers = childControls();
   if (layers.empty())
      return false;
   GuiControl* top = layers.last();
   GuiControl* current = getFirstResponder();
   GuiControl* previous = top->findPrevTabable(current, true);
   // No earlier control means wrapping round to the last one.
   if (!previous)
      previous = top->findLastTabable(true);
   if (!previous || previous == current)
      return false;
   previous->setFirstResponder();
   return true;
}

// --- gamepads -----------------------------------------------------------------------------------------------

bool GuiCanvas::processGamepadEvent(InputEvent& event)
{
   // Gamepad input goes to the first responder alone; without one it is refused.
   GuiControl* responder = getFirstResponder();
   // Only gamepads 0 to 3 have repeat state; any other instance (a negative one read as unsigned
   // included) is refused.
   if (!responder || event.deviceInst >= GamepadCount)
      return false;
   mLastEvent.keyCode = S32(event.objectCode);
   const U32 code = event.objectCode;

   if (event.objectType == InputObjectType::Button)
   {
      if (event.action == InputAction::Make)
      {
         // The directional pad arrives as buttons but calls the same handlers as the sticks. These
         // presses bypass the repeat timing, and their release comes through onGamepadButtonUp.
         switch (code)
         {
            case InputObjectCode::UPov: return responder->onGamepadAxisUp(mLastEvent);
            case InputObjectCode::DPov: return responder->onGamepadAxisDown(mLastEvent);
            case InputObjectCode::LPov: return responder->onGamepadAxisLeft(mLastEvent);
            case InputObjectCode::RPov: return responder->onGamepadAxisRight(mLastEvent);
            default: return responder->onGamepadButtonDown(mLastEvent);
         }
      }
      if (event.action == InputAction::Break)
         return responder->onGamepadButtonUp(mLastEvent);
      return false;
   }

   if (event.objectType != InputObjectType::Axis)
      return false;
   AxisRepeat& repeat = sAxisRepeat[axisGroup(code)][event.deviceInst];
   const F32 deflection = std::fabs(event.value);
   // Written as a negation so that a NaN value also counts as being at rest.
   if (!(deflection >= 0.5f))
   {
      // Back at rest, the next push starts with factor 1 and no time to wait for.
      repeat = AxisRepeat();
      return false;
   }
   // 1000 ms at half deflection down to 500 ms at full, shortened by the factor each repeat.
   const F32 delay = ((1.0f - (deflection - 0.5f) * 2.0f) * 500.0f + 500.0f) * repeat.factor;
   // A deflection of 0.75 with factor 1 gives (0.5 * 500 + 500) * 1 = 750 ms.
   const U32 now = GuiClock::getTickCount();
   // A step that comes too early is reported as not handled. The unsigned difference allows for
   // the tick count wrapping.
   if (F32(now - repeat.lastTime) <= delay)
      return false;
   // Holding the stick speeds up the steps: at full deflection the delay goes 500, 450, 405 ms and
   // so on, down to 100 ms.
   repeat.factor = getMax(repeat.factor * 0.9f, 0.2f);
   repeat.lastTime = now;

   const bool negative = event.value < 0.0f;
   switch (code)
   {
      case InputObjectCode::YAxis:
      case InputObjectCode::ZAxis:
      case InputObjectCode::ThumbLY:
      case InputObjectCode::ThumbRY:
         return negative ? responder->onGamepadAxisDown(mLastEvent) : responder->onGamepadAxisUp(mLastEvent);
      // The triggers have one handler whatever the sign of the value.
      case InputObjectCode::TriggerL:
      case InputObjectCode::TriggerR: return responder->onGamepadTrigger(mLastEvent);
      default: return negative ? responder->onGamepadAxisLeft(mLastEvent) : responder->onGamepadAxisRight(mLastEvent);
   }
}

// --- cursor state -------------------------------------------------------------------------------------------

void GuiCanvas::setCursor(GuiCursor* cursor)
{
   // renderFrame uses this cursor when the control under the mouse, or the lock holder, supplies
   // none.
   mDefaultCursor = cursor;
}

void GuiCanvas::setCursorON(bool on)
{
   // While this is off, mouse events are refused unless mMouseThrough is set, and Tab no longer
   // moves the focus. The hover is dropped without a leave call.
   mCursorOn = on;
   if (!on)
      mMouseControl = nullptr;
}

void GuiCanvas::showCursor(bool show)
{
   // Kept beside the window's own state, because isCursorShown falls back on it without a cursor
   // controller and renderFrame consults it for the software cursor.
   mShowCursor = show;
   if (mPlatformWindow)
      mPlatformWindow->setCursorVisible(show);
}

bool GuiCanvas::isCursorShown()
{
   if (!mPlatformWindow || !mPlatformWindow->getCursorController())
      return mShowCursor;
   return mPlatformWindow->isCursorVisible();
}

void GuiCanvas::setCursorPos(const Point2I& point)
{
   // Stored before the window test, so the canvas's own position changes even without a window.
   // The limits below apply to the platform cursor only.
   mCursorPt.set(F32(point.x), F32(point.y));
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::setCursorPos - no window present!");
      return;
   }
   const Point2I client = mPlatformWindow->getClientExtent();
   Point2I inside = point;
   // A client area 800 wide turns x = 900 into 799.
   if (inside.x >= client.x)
      inside.x = client.x - 1;
   if (inside.y >= client.y)
      inside.y = client.y - 1;
   const Point2I screen = mPlatformWindow->clientToScreen(inside);
   mPlatformWindow->setCursorPosition(screen.x, screen.y);
}

// --- tooltips -----------------------------------------------------------------------------------------------

void GuiCanvas::renderTooltips()
{
   // With nothing under the cursor the tooltip state stays as it is, so coming back to the same
   // control finds its hover still running.
   GuiControl* control = mMouseControl;
   if (!control)
      return;
   const U32 now = GuiClock::getTickCount();
   // A change of control only restarts the hover; a tip can appear from the next frame on.
   if (control != mHoverControl)
   {
      if (mTooltipShown)
      {
         mTooltipHideTime = now;
         mTooltipShown = false;
      }
      mHoverControl = control;
      mHoverStart = now;
      return;
   }
   // Unsigned arithmetic throughout, as the tick count wraps.
   const U32 hoverTime = U32(control->getTipHoverTime());
   // The wait is skipped if another tip was hidden a short while ago. With a hover time of 1000, a
   // tip hidden at 5000 lets the next control show its own at 5016, as 16 is not above 1000. Had
   // it been hidden at 2000, a hover begun at 5000 would wait until 6000.
   if (!mTooltipShown && now - mHoverStart < hoverTime && now - mTooltipHideTime > hoverTime)
      return;
   // The tip stays where it first appeared.
   if (!mTooltipShown)
      mHoverPos = getCursorPos();
   const GuiControl::RenderTooltipDelegate& renderer = control->getTooltipRenderer();
   // A renderer that draws nothing leaves the flag false, so the position is taken anew on the
   // next frame.
   mTooltipShown = renderer.isValid() && renderer(mHoverPos, getCursorPos(), nullptr);
}
