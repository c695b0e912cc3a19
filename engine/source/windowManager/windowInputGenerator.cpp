// WindowInputGenerator: window signals to input events, and the road every event takes.
#include "windowManager/windowInputGenerator.h"

#include "platform/platformInput.h"
#include "sim/actionMap.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/win32/winKeyboard.h"

#include <cmath>

// The bits are tested one by one, so combinations carry over: left Shift with right Ctrl gives
// both engine bits. Bits without an entry in the table are dropped.
U32 convertWindowModifiers(U32 windowModifiers)
{
   static const struct
   {
      U32 window;
      U32 engine;
   } pairs[] = {
      {WindowModifier::LeftShift, InputModifier::LeftShift},   {WindowModifier::RightShift, InputModifier::RightShift},
      {WindowModifier::LeftCtrl, InputModifier::LeftCtrl},     {WindowModifier::RightCtrl, InputModifier::RightCtrl},
      {WindowModifier::LeftAlt, InputModifier::LeftAlt},       {WindowModifier::RightAlt, InputModifier::RightAlt},
      {WindowModifier::LeftOption, InputModifier::LeftOption}, {WindowModifier::RightOption, InputModifier::RightOption},
   };
   U32 result = 0;
   for (const auto& pair : pairs)
      if (windowModifiers & pair.window)
         result |= pair.engine;
   return result;
}

// Subscribes to the window's signals and to the global device signal. The window is used at once
// and again in the destructor, so it must not be null and must outlive this object.
WindowInputGenerator::WindowInputGenerator(PlatformWindow* window) : mWindow(window)
{
   mWindow->appSignal.notify(this, &WindowInputGenerator::handleAppEvent, 0.5f);
   mWindow->mouseMoveSignal.notify(this, &WindowInputGenerator::handleMouseMove, 0.5f);
   mWindow->wheelSignal.notify(this, &WindowInputGenerator::handleMouseWheel, 0.5f);
   mWindow->buttonSignal.notify(this, &WindowInputGenerator::handleMouseButton, 0.5f);
   mWindow->keySignal.notify(this, &WindowInputGenerator::handleKeyboard, 0.5f);
   mWindow->charSignal.notify(this, &WindowInputGenerator::handleCharInput, 0.5f);
   Input::getDeviceInputSignal().notify(this, &WindowInputGenerator::handleDeviceInput, 0.5f);
}

// Each subscription of the constructor is undone here, since a signal fired later would otherwise
// call into a destroyed object. A handler added there needs its removal here.
WindowInputGenerator::~WindowInputGenerator()
{
   mWindow->appSignal.remove(this, &WindowInputGenerator::handleAppEvent);
   mWindow->mouseMoveSignal.remove(this, &WindowInputGenerator::handleMouseMove);
   mWindow->wheelSignal.remove(this, &WindowInputGenerator::handleMouseWheel);
   mWindow->buttonSignal.remove(this, &WindowInputGenerator::handleMouseButton);
   mWindow->keySignal.remove(this, &WindowInputGenerator::handleKeyboard);
   mWindow->charSignal.remove(this, &WindowInputGenerator::handleCharInput);
   Input::getDeviceInputSignal().remove(this, &WindowInputGenerator::handleDeviceInput);
}

// The event is offered to the global action map, then to the input controller, then to the map
// stack, and the first to accept it ends the search. Global bindings therefore win over whatever
// the controller would do with the same key.
void WindowInputGenerator::generateInputEvent(InputEvent& event)
{
   if (!isRouting())
      return;
   if (ActionMap::dispatchToGlobalMap(event))
      return;
   if (mInputController->processInputEvent(event))
      return;
   ActionMap::dispatchToMapStack(event);
}

void WindowInputGenerator::handleAppEvent(WindowId, S32 event)
{
   // Focus changes count whether or not anything is routed yet: they are what starts the routing.
   if (event == WindowEvent::GainFocus)
   {
      // The cursor may have moved anywhere while another window had the focus, so the next
      // absolute move reports its position afresh.
      mNotifyPosition = true;
      mActive = true;
   }
   else if (event == WindowEvent::LoseFocus)
   {
      // Keys held while the focus goes would never see their release: finish them now.
      ActionMap::releaseAllHeld();
      // Cleared after the release, so that anything the release sets off still finds the generator
      // active.
      mActive = false;
   }
}

void WindowInputGenerator::routeMouseAxis(U32 modifiers, U32 action, U32 code, F32 value)
{
   InputEvent event;
   event.deviceType = InputDeviceType::Mouse;
   event.objectType = InputObjectType::Axis;
   event.action = action;
   event.objectCode = code;
   event.value = value;
   event.modifiers = modifiers;
   generateInputEvent(event);
}

// Turns a move into up to two kinds of event: Move carries the change along an axis, Make carries
// the absolute position. Relative input produces Move events alone; absolute input adds Make
// events when a position report is due.
void WindowInputGenerator::handleMouseMove(WindowId, U32 modifiers, S32 x, S32 y, bool relative)
{
   if (!isRouting())
      return;
   const U32 engineModifiers = convertWindowModifiers(modifiers);

   F32 deltaX, deltaY;
   if (relative)
   {
      deltaX = F32(x) * mPixelsPerMickey;
      deltaY = F32(y) * mPixelsPerMickey;
   }
   else
   {
      // Absolute input becomes a change by comparison with the last position: from (100, 50) to
      // (103, 50) gives 3 and 0, so an X event alone is sent.
      deltaX = F32(x - mLastCursorPos.x);
      deltaY = F32(y - mLastCursorPos.y);
   }
   // Absolute changes are whole numbers, so this drops just the zeros; scaled relative changes can
   // also be too small, as one count at a scale of 0.05 would be.
   if (std::fabs(F64(deltaX)) > 0.1)
      routeMouseAxis(engineModifiers, InputAction::Move, InputObjectCode::XAxis, deltaX);
   if (std::fabs(F64(deltaY)) > 0.1)
      routeMouseAxis(engineModifiers, InputAction::Move, InputObjectCode::YAxis, deltaY);

   if (relative)
   {
      mLastCursorPos.x += x;
      mLastCursorPos.y += y;
      // Relative input carries no cursor position, so the next absolute move has to announce one.
      mNotifyPosition = true;
      return;
   }

   if (mClampToWindow)
   {
      const Point2I extent = mWindow->getClientExtent();
      // The last valid pixel is extent - 1: in a width of 800, 805 becomes 799 and -3 becomes 0.
      // The outer getMax gives 0 even for an empty client area, where the upper limit is -1.
      x = getMax(0, getMin(x, extent.x - 1));
      y = getMax(0, getMin(y, extent.y - 1));
   }
   if (mNotifyPosition)
   {
      // One report is enough; the flag stays down until the focus returns or relative input
      // arrives.
      mNotifyPosition = false;
      routeMouseAxis(engineModifiers, InputAction::Make, InputObjectCode::XAxis, F32(x));
      routeMouseAxis(engineModifiers, InputAction::Make, InputObjectCode::YAxis, F32(y));
   }
   mLastCursorPos.set(x, y);
}

// The vertical wheel feeds the Z axis and the horizontal one the RZ axis. The amounts pass on
// unscaled, and a direction that did not turn sends no event.
void WindowInputGenerator::handleMouseWheel(WindowId, U32 modifiers, S32 horizontal, S32 vertical)
{
   if (!isRouting())
      return;
   const U32 engineModifiers = convertWindowModifiers(modifiers);
   if (vertical != 0)
      routeMouseAxis(engineModifiers, InputAction::Move, InputObjectCode::ZAxis, F32(vertical));
   if (horizontal != 0)
      routeMouseAxis(engineModifiers, InputAction::Move, InputObjectCode::RZAxis, F32(horizontal));
}

void WindowInputGenerator::handleMouseButton(WindowId, U32 modifiers, U32 action, U16 button)
{
   if (!isRouting())
      return;
   InputEvent event;
   event.deviceType = InputDeviceType::Mouse;
   event.objectType = InputObjectType::Button;
   // Buttons are numbered from 0, so button 2 becomes the second code after Button0.
   event.objectCode = InputObjectCode::Button0 + button;
   event.modifiers = convertWindowModifiers(modifiers);
   // Any action other than Make counts as a release here, whereas handleKeyboard() drops actions
   // it does not know.
   if (action == WindowAction::Make)
   {
      event.action = InputAction::Make;
      event.value = 1.0f;
   }
   else
   {
      event.action = InputAction::Break;
      event.value = 0.0f;
   }
   generateInputEvent(event);
}

void WindowInputGenerator::handleKeyboard(WindowId, U32 modifiers, U32 action, U16 key)
{
   if (!isRouting())
      return;
   InputEvent event;
   event.deviceType = InputDeviceType::Keyboard;
   event.objectType = InputObjectType::Key;
   event.objectCode = key;
   event.modifiers = convertWindowModifiers(modifiers);
   switch (action)
   {
      case WindowAction::Make:
         event.action = InputAction::Make;
         event.value = 1.0f;
         break;
      case WindowAction::Break:
         event.action = InputAction::Break;
         event.value = 0.0f;
         break;
      case WindowAction::Repeat:
         event.action = InputAction::Repeat;
         // The key is still down during a repeat, so the value stays 1 as for Make.
         event.value = 1.0f;
         break;
      default:
         return;
   }
   generateInputEvent(event);
}

// Typed characters travel apart from the key events of handleKeyboard(): the object code is 0 and
// the character field holds the text.
void WindowInputGenerator::handleCharInput(WindowId, U32 modifiers, U16 character)
{
   if (!isRouting())
      return;
   const U32 engineModifiers = convertWindowModifiers(modifiers);
   // A key the global map binds with these modifiers acts as that binding, not as typing.
   if (ActionMap::isBoundInGlobalKeyboardMap(WinKeyboard::getKeyForAscii(character), engineModifiers))
      return;

   InputEvent event;
   event.deviceType = InputDeviceType::Keyboard;
   event.objectType = InputObjectType::Key;
   event.objectCode = 0;
   event.character = character;
   event.modifiers = engineModifiers;
   event.action = InputAction::Make;
   event.value = 1.0f;
   generateInputEvent(event);

   // A character has no release of its own, so a Break follows at once to pair with the Make. The
   // same event is used again, so just the action and the value are changed.
   event.action = InputAction::Break;
   event.value = 0.0f;
   generateInputEvent(event);
}

// Device events arrive with the engine's own codes, so the fields are copied as they are and the
// modifiers skip convertWindowModifiers(). The routing test is left to generateInputEvent().
void WindowInputGenerator::handleDeviceInput(U32 deviceInst, F32 value, U16 deviceType, U16 objectType,
                                             U16 character, U16 objectCode, U8 action, U8 modifiers)
{
   InputEvent event;
   event.deviceInst = deviceInst;
   event.value = value;
   event.deviceType = deviceType;
   event.objectType = objectType;
   event.character = character;
   event.objectCode = objectCode;
   event.action = action;
   event.modifiers = modifiers;
   generateInputEvent(event);
}
