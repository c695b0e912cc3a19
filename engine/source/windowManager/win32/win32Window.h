// Win32Window: the engine's window on this host, an X window. It keeps the window's Windows-shaped
// behaviour: a windowed style without a maximise box, a popup style for full screen, client sizes taken
// from the video mode, centring on the work area, and the mouse lock that hides the cursor, holds it in
// the window and reports relative motion.
//
// The window system's events reach it as window messages through WindowProc (the window procedure);
// the messages it queues are turned into its signals by the dispatcher.
#pragma once

#include "core/util/refBase.h"
#include "core/util/tVector.h"
#include "gfx/gfxTarget.h"
#include "windowManager/platformWindow.h"

#include <cstdint>

class Win32WindowManager;

class Win32Window : public PlatformWindow
{
   friend class Win32WindowManager;

public:
   /// The window styles the X window takes on.
   enum Style : U32
   {
      /// Caption, sizing frame and minimise box; no system menu and no maximise box.
      WindowedStyle = 0,
      /// A child of the host's window.
      ChildStyle = 1,
      /// Full screen, without a frame.
      PopupStyle = 2,
      /// Full screen with the system menu (setFullscreen).
      PopupSystemMenuStyle = 3,
   };

   Win32Window();
   ~Win32Window() override;

   /// The window procedure: answers what it can at once, queues the rest for the dispatcher.
   static std::intptr_t WindowProc(WindowHandle window, U32 message, std::uintptr_t wParam, std::intptr_t lParam);
   /// The window object of a handle (none before createWindow has finished, or after the object is gone).
   static Win32Window* fromHandle(WindowHandle window);
   /// Makes the window object findable from its handle (the last step of its creation).
   static void registerHandle(Win32Window* window);
   /// Calls visit for every window object that has a handle.
   template <class Visit>
   static void forEachWindow(Visit visit)
   {
      Vector<Win32Window*> windows;
      collectWindows(windows);
      for (Win32Window* window : windows)
         visit(window);
   }
   static void collectWindows(Vector<Win32Window*>& windows);

   WindowId getWindowId() override { return mWindowId; }
   GFXDevice* getGFXDevice() override { return mDevice; }
   GFXWindowTarget* getGFXTarget() override { return mTarget.getPointer(); }

   void setVideoMode(const GFXDisplayMode& mode) override;
   const GFXDisplayMode& getVideoMode() override { return mVideoMode; }
   bool supportsVideoModes() override { return true; }
   bool isFullscreen() override { return mFullscreen; }

   bool setCaption(const char* caption) override;
   const char* getCaption() override;

   void minimize() override;
   void maximize() override;
   void hide() override;
   void show() override;
   void close() override;
   void restore() override;

   bool setClientExtent(const Point2I& extent) override;
   const Point2I getClientExtent() override;
   void setBounds(const RectI& bounds) override;
   const RectI getBounds() const override;
   void setPosition(const Point2I& position) override;
   const Point2I getPosition() override;
   void centerWindow() override;
   bool applyModeSize(const GFXDisplayMode& mode) override;
   Point2I clientToScreen(const Point2I& point) override;
   Point2I screenToClient(const Point2I& point) override;

   bool isOpen() override { return true; }
   bool isVisible() override;
   bool isFocused() override;
   bool isMinimized() override;
   bool isMaximized() override;

   void setMouseLocked(bool enable) override;
   bool isMouseLocked() const override { return mMouseLocked; }
   bool shouldLockMouse() const override { return mShouldLockMouse; }

   PlatformWindow* getNextWindow() const override;
   WindowHandle getPlatformData() override { return mWindowHandle; }
   void setFullscreen(bool fullscreen) override;
   void setMinimumSize(const Point2I& size) override;

   /// Fills the client area with the workspace colour (shown while nothing renders).
   virtual void paintBackground();

   bool isSuppressingReset() const { return mSuppressReset; }
   /// Set while the window's target applies a mode, so that the size messages it causes start no reset.
   void setSuppressReset(bool suppress) { mSuppressReset = suppress; }
   /// Has the window target apply the current mode (a new size or depth), when there is a target.
   void resetTargetMode();
   /// Stores a client size the window system reported into the current mode.
   void noteClientSize(S32 width, S32 height);
   /// Holds the pointer in the window while a mouse button is down (capture), or lets it go.
   void setCapture(bool capture);
   bool hasCapture() const { return mCaptured; }
   /// The centre of the whole-window rectangle, in screen coordinates.
   Point2I getWindowCenter() const;
   /// Holds the cursor inside the window shrunk by 32 on the left and top and 64 on the right and bottom,
   /// or releases it.
   void clipCursor(bool clip);
   /// The window system's id of the window.
   unsigned long getXWindow() const { return mXWindow; }
   /// Notes a position, client size or minimised state the window system reported; true when it
   /// differs from its last report.
   bool noteReportedPosition(const Point2I& position);
   bool noteReportedSize(const Point2I& size);
   bool noteReportedIconic(bool iconic);

   // --- the menu bar and the accelerator table (menus install both)

   /// A system accelerator: the flags (AcceleratorVirtualKey, Shift, Control, Alt), the virtual key and
   /// the command it sends.
   struct Accelerator
   {
      U8 flags = 0;
      U16 key = 0;
      U16 command = 0;
   };
   enum AcceleratorFlags : U8
   {
      AcceleratorVirtualKey = 0x01,
      AcceleratorShift = 0x04,
      AcceleratorControl = 0x08,
      AcceleratorAlt = 0x10,
   };
   /// A menu's accelerator entry: its command id and the event it answers (engine modifiers, object type
   /// and key code).
   struct MenuAccelerator
   {
      U32 command = 0;
      U8 modifiers = 0;
      U8 objectType = 0;
      U16 keyCode = 0;
   };
   /// Merges the entries into the table: an entry whose command is there updates it, one whose keys and
   /// flags are there already changes nothing, any other is appended.
   void addAccelerators(const Vector<MenuAccelerator>& entries);
   /// Removes the accelerators of the entries' commands.
   void removeAccelerators(const Vector<MenuAccelerator>& entries);
   const Vector<Accelerator>& getAccelerators() const { return mAccelerators; }
   /// The command of the accelerator a key-down of that virtual key gives with the modifier keys held;
   /// false when none does.
   bool translateAccelerator(U32 virtualKey, U32& command) const;

   /// The menu bar: an opaque menu object that the menus create and own; null when the window has none.
   void setMenuBar(void* menuBar) { mMenuBar = menuBar; }
   void* getMenuBar() const { return mMenuBar; }

private:
   /// Creates the X window as a child of parent (0: the root) with the caption; false when it fails.
   bool createXWindow(unsigned long parent, const char* caption);
   void applyStyle(Style style);
   /// The frame the window manager draws around the window.
   void getFrameExtents(S32& left, S32& top, S32& right, S32& bottom) const;
   /// Places the window by the centring rule for a window rectangle (frame included) and stores the
   /// resulting client size in the current mode.
   void centerWithRect(S32 left, S32 top, S32 right, S32 bottom);
   void updatePointerGrab();
   void bringToForeground();

   Win32WindowManager* mOwningManager = nullptr;
   Win32Window* mNextWindow = nullptr;
   WindowHandle mWindowHandle = nullptr;
   unsigned long mXWindow = 0;
   Style mWindowedStyle = WindowedStyle;
   GFXDevice* mDevice = nullptr;
   GFXWindowTargetRef mTarget;
   GFXDisplayMode mVideoMode;
   Point2I mLastPosition{0, 0};
   bool mMouseLocked = false;
   Point2I mSavedCursorPosition{0, 0};
   bool mShouldLockMouse = false;
   bool mSuppressReset = false;
   bool mFullscreen = false;
   WindowId mWindowId = 0;
   bool mCaptured = false;
   unsigned long mClipWindow = 0;
   RectI mClipRect;
   void* mBackgroundGC = nullptr;
   /// The last position and client size the window system reported (move and size messages).
   Point2I mReportedPosition{S32_MIN, S32_MIN};
   Point2I mReportedSize{-1, -1};
   bool mReportedIconic = false;
   Vector<Accelerator> mAccelerators;
   void* mMenuBar = nullptr;
};
