// PlatformWindow: one engine window, made and listed by the window manager. The GUI canvas creates it and
// listens to its ten signals; the graphics device renders into it through a window target. Every signal
// trigger goes through the journal, so a recorded run replays the same window input.
#pragma once

#include "core/util/journal/journaledSignal.h"
#include "gfx/gfxDisplayMode.h"
#include "math/mRect.h"
#include "windowManager/win32/winDispatch.h"

class GFXDevice;
class GFXWindowTarget;
class IProcessInput;
class PlatformCursorController;
class WindowInputGenerator;

/// The window's own modifier bits, carried by its signals (the input generator converts them to the
/// engine's input modifiers).
namespace WindowModifier
{
   enum : U32
   {
      LeftAlt = 0x2,
      RightAlt = 0x4,
      LeftShift = 0x8,
      RightShift = 0x10,
      LeftCtrl = 0x20,
      RightCtrl = 0x40,
      LeftOption = 0x80,
      RightOption = 0x100,
   };
}

/// The codes of appSignal.
namespace WindowEvent
{
   enum : S32
   {
      CloseRequested = 2,
      Destroyed = 5,
      GainFocus = 8,
      LoseFocus = 9,
      Timer = 13,
   };
}

/// The actions of keySignal and buttonSignal.
namespace WindowAction
{
   enum : U32
   {
      Make = 1,
      Break = 2,
      Repeat = 4,
   };
}

typedef U32 WindowId;

class PlatformWindow
{
public:
   typedef JournaledSignal<void(WindowId, S32)> AppEvent;
   typedef JournaledSignal<void(WindowId, U32, S32, S32, bool)> MouseEvent;
   typedef JournaledSignal<void(WindowId, U32, S32, S32)> MouseWheelEvent;
   typedef JournaledSignal<void(WindowId, U32, U32, U16)> ButtonEvent;
   typedef JournaledSignal<void(WindowId, U32, U32, U32, F32)> LinearEvent;
   typedef JournaledSignal<void(WindowId, U32, U32, U16)> KeyEvent;
   typedef JournaledSignal<void(WindowId, U32, U16)> CharEvent;
   typedef JournaledSignal<void(WindowId)> DisplayEvent;
   typedef JournaledSignal<void(WindowId, S32, S32)> ResizeEvent;
   typedef JournaledSignal<void()> IdleEvent;

   PlatformWindow();
   virtual ~PlatformWindow();

   /// Hands the consumer (the GUI canvas) to the window's input generator.
   virtual void setInputConsumer(IProcessInput* consumer);
   virtual WindowId getWindowId() { return 0; }
   virtual GFXDevice* getGFXDevice() = 0;
   virtual GFXWindowTarget* getGFXTarget() = 0;

   /// Switches to the mode (size, full screen); see the manager's notes on the curtain.
   virtual void setVideoMode(const GFXDisplayMode& mode) = 0;
   virtual const GFXDisplayMode& getVideoMode() = 0;
   /// Whether the window's video mode can be set (always, on this host).
   virtual bool supportsVideoModes() = 0;
   virtual bool isFullscreen() = 0;

   virtual void setBackground(bool background) { mBackground = background; }
   virtual bool isBackground() { return mBackground; }

   virtual bool setCaption(const char* caption) = 0;
   /// The caption interned in the string table; null when it is empty.
   virtual const char* getCaption() = 0;

   virtual void minimize() = 0;
   virtual void maximize() = 0;
   virtual void hide() = 0;
   virtual void show() = 0;
   /// Deletes the window.
   virtual void close() = 0;
   virtual void restore() = 0;

   /// Resizes for a client area of this size (nothing when it already has it), without moving.
   virtual bool setClientExtent(const Point2I& extent) = 0;
   virtual const Point2I getClientExtent() = 0;
   /// The whole window, frame included, as position and size.
   virtual void setBounds(const RectI& bounds) = 0;
   virtual const RectI getBounds() const = 0;
   virtual void setPosition(const Point2I& position) = 0;
   virtual const Point2I getPosition() = 0;
   /// Centres the window on the work area of its monitor, keeping its size.
   virtual void centerWindow() = 0;
   /// Sizes (and centres, unless embedded) the window for the mode's client size; stores the result.
   virtual bool applyModeSize(const GFXDisplayMode& mode) = 0;
   virtual Point2I clientToScreen(const Point2I& point) = 0;
   virtual Point2I screenToClient(const Point2I& point) = 0;

   /// Whether the window still exists (always, while the object lives).
   virtual bool isOpen() = 0;
   virtual bool isVisible() = 0;
   virtual bool isFocused() = 0;
   virtual bool isMinimized() = 0;
   virtual bool isMaximized() = 0;

   virtual void setKeyboardTranslation(bool enabled) { mEnableKeyboardTranslation = enabled; }
   virtual bool getKeyboardTranslation() const { return mEnableKeyboardTranslation; }
   virtual void setAcceleratorsEnabled(bool enabled) { mEnableAccelerators = enabled; }
   virtual bool getAcceleratorsEnabled() const { return mEnableAccelerators; }
   virtual void setMinimumSize(const Point2I& size) { mMinimumSize = size; }
   virtual Point2I getMinimumSize() { return mMinimumSize; }

   virtual PlatformCursorController* getCursorController() { return mCursorController; }
   virtual void setCursorPosition(S32 x, S32 y);
   virtual void getCursorPosition(Point2I& point);
   virtual void setCursorVisible(bool visible);
   virtual bool isCursorVisible();

   /// Locks the mouse to the window (hidden, held inside, reporting relative motion), or releases it.
   /// An unfocused window only remembers the wish until its first focused mouse move.
   virtual void setMouseLocked(bool enable) = 0;
   virtual bool isMouseLocked() const = 0;
   virtual bool shouldLockMouse() const = 0;

   virtual PlatformWindow* getNextWindow() const = 0;
   /// The native window handle.
   virtual WindowHandle getPlatformData() = 0;
   /// Switches between full screen and the windowed style without a mode change.
   virtual void setFullscreen(bool fullscreen) {}

   WindowInputGenerator* getInputGenerator() { return mWindowInputGenerator; }

   /// Set by the window target while it resets the swap chain or the device for a new mode.
   bool isResettingMode() const { return mModeResetInProgress; }
   void setResettingMode(bool resetting) { mModeResetInProgress = resetting; }

   AppEvent appSignal;
   MouseEvent mouseMoveSignal;
   MouseWheelEvent wheelSignal;
   ButtonEvent buttonSignal;
   LinearEvent linearSignal;
   KeyEvent keySignal;
   CharEvent charSignal;
   DisplayEvent displaySignal;
   ResizeEvent resizeSignal;
   IdleEvent idleSignal;

protected:
   bool mEnableKeyboardTranslation = false;
   bool mEnableAccelerators = true;
   Point2I mMinimumSize{0, 0};
   bool mBackground = false;
   PlatformCursorController* mCursorController = nullptr;
   WindowInputGenerator* mWindowInputGenerator = nullptr;
   bool mModeResetInProgress = false;
};
