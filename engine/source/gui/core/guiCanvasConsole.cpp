// The console methods of "GuiCanvas", its video modes, and the global "excludeOtherInstance".
#include "gui/core/guiCanvas.h"

#include "gfx/gfxDevice.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"
#include "windowManager/platformWindow.h"

namespace
{
   /// The control a script argument names; null for an empty name. A name that is no control prints
   /// the method's complaint and answers false.
   bool controlArgument(const char* method, const char* name, GuiControl** control)
   {
      *control = nullptr;
      // An empty name succeeds with a null control, so a caller that needs a control has to test
      // both the answer and the pointer.
      if (!name || !name[0])
         return true;
      *control = dynamic_cast<GuiControl*>(Sim::findObject(name));
      // The cast gives null both for an unknown name and for an object that is no control, so one
      // message covers both.
      if (!*control)
      {
         Con::errorf("%s(): Invalid control: %s", method, name);
         return false;
      }
      return true;
   }

   const char* pointText(const Point2I& point)
   {
      // The text goes into a console return buffer because a local array would be gone when the
      // caller reads it. Two 32-bit numbers take at most 11 characters each, so with the space and
      // the terminator 24 of the 32 bytes are used.
      char* text = Con::getReturnBuffer(32);
      dSprintf(text, 32, "%d %d", point.x, point.y);
      return text;
   }

   /// A mode's width or height from a script: anything not above 0 counts as missing.
   S32 dimension(const char* text)
   {
      const S32 value = dAtoi(text);
      return value > 0 ? value : 0;
   }
}

const Vector<GFXDisplayMode>* GuiCanvas::getVideoModes()
{
   // Null without a window or a device, which callers must check. The result points at the
   // adapter's own list, so it is not the caller's to free.
   GFXDevice* device = mPlatformWindow ? mPlatformWindow->getGFXDevice() : nullptr;
   return device ? &device->getAdapter().mAvailableModes : nullptr;
}

// --- layers -------------------------------------------------------------------------------------------------

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() The id of the content control, -1 when there is none.")
{
   GuiControl* content = object->getContent();
   // None is -1 here but 0 in getMouseControl, so scripts have to test the two differently.
   return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(control) Makes the control the canvas's content.")
{
   GuiControl* control;
   // An empty name reaches setContent as null, which does nothing there: the content cannot be
   // cleared this way.
   if (controlArgument(argv[0], argv[2], &control))
      object->setContent(control);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(control [, layer]) Pushes a dialog on top of its layer.")
{
   GuiControl* control;
   if (!controlArgument(argv[0], argv[2], &control) || !control)
      return;
   object->pushDialog(control, argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3,
              "([control]) Pops the dialog; without one, the top-most dialog of layer 0.")
{
   // Without an argument this goes through popLayer(0) rather than popDialog with null, which
   // would take the top-most child whatever its layer. With children on layers 0 and 99, the one
   // on layer 0 is popped.
   if (argc < 3)
   {
      object->popLayer(0);
      return;
   }
   GuiControl* control;
   // An empty name is dropped here, because popDialog would read null as the top-most child.
   if (controlArgument(argv[0], argv[2], &control) && control)
      object->popDialog(control);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "([layer]) Pops the top-most dialog of the layer (default 0).")
{
   object->popLayer(argc > 2 ? dAtoi(argv[2]) : 0);
}

// --- cursor -------------------------------------------------------------------------------------------------

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "() Mouse input goes to the controls.")
{
   object->setCursorON(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "() Mouse input passes the controls by.")
{
   object->setCursorON(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(cursorName) The cursor drawn when a control asks for none.")
{
   // An empty name clears the default cursor, while a name that is no cursor prints an error and
   // keeps the present one.
   if (!argv[2][0])
   {
      object->setCursor(nullptr);
      return;
   }
   GuiCursor* cursor = dynamic_cast<GuiCursor*>(Sim::findObject(argv[2]));
   if (!cursor)
   {
      Con::errorf("%s is not a valid cursor.", argv[2]);
      return;
   }
   object->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool front)")
{
   object->setRenderFront(stringToBool(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "()")
{
   object->showCursor(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "()")
{
   object->showCursor(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "()")
{
   return object->isCursorON();
}

ConsoleMethod(GuiCanvas, isCursorShown, bool, 2, 2, "()")
{
   return object->isCursorShown();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "() The cursor position as \"x y\".")
{
   return pointText(object->getCursorPos());
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(x, y) or (\"x y\") Moves the cursor.")
{
   Point2I point(0, 0);
   // The method name and the object count as arguments, so 4 means two separate numbers. Otherwise
   // one string is parsed, and a number missing from it stays 0: "100" moves the cursor to (100,
   // 0).
   if (argc == 4)
      point.set(dAtoi(argv[2]), dAtoi(argv[3]));
   else
      dSscanf(argv[2], "%d %d", &point.x, &point.y);
   object->setCursorPos(point);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "() The control under the mouse, 0 when none.")
{
   GuiControl* control = object->getMouseControl();
   return control ? S32(control->getId()) : 0;
}

// --- the frame ----------------------------------------------------------------------------------------------

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() Draws a frame now.")
{
   // The regions are widened first so that this frame covers the whole canvas, not just what
   // changed.
   object->resetUpdateRegions();
   object->renderFrame(false, true);
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "() The next frame repaints the whole canvas.")
{
   // Nothing is drawn here, unlike in repaint; the regions wait for the next frame.
   object->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getExtent, const char*, 2, 2, "() The canvas's size as \"width height\".")
{
   return pointText(object->getExtent());
}

// --- the window and its modes -------------------------------------------------------------------------------

ConsoleMethod(GuiCanvas, setWindowTitle, void, 3, 3, "(string title)")
{
   object->setWindowTitle(argv[2]);
}

ConsoleMethod(GuiCanvas, getVideoMode, const char*, 2, 2,
              "() The current video mode: \"width height fullScreen bitDepth refreshRate antialiasLevel\".")
{
   PlatformWindow* window = object->getPlatformWindow();
   // The mode's text is a temporary that dies with this statement, so it is copied into a return
   // buffer.
   return window ? Con::getReturnBuffer(window->getVideoMode().toString().utf8()) : "";
}

ConsoleMethod(GuiCanvas, getModeCount, S32, 2, 2, "() The number of video modes the device offers.")
{
   const Vector<GFXDisplayMode>* modes = object->getVideoModes();
   return modes ? S32(modes->size()) : 0;
}

ConsoleMethod(GuiCanvas, getMode, const char*, 3, 3, "(int modeId) A video mode of the device as text.")
{
   const Vector<GFXDisplayMode>* modes = object->getVideoModes();
   // Without a window the count is 0, so any index is refused with the error below and the answer
   // is an empty string.
   const S32 count = modes ? S32(modes->size()) : 0;
   const S32 index = dAtoi(argv[2]);
   if (index < 0 || index >= count)
   {
      Con::errorf("GuiCanvas::getResolution - You requested an out of range index of %d. Please specify an "
                  "index in the range [0, %d).",
                  index, count);
      return "";
   }
   return Con::getReturnBuffer((*modes)[U32(index)].toString().utf8());
}

ConsoleMethod(GuiCanvas, toggleFullscreen, void, 2, 2, "() Switches between windowed and full screen.")
{
   PlatformWindow* window = object->getPlatformWindow();
   // A web deployment ignores the toggle, just as isFullscreen answers false and setVideoMode
   // stays windowed there.
   if (Platform::isWebDeployment() || !window)
      return;
   const GFXDisplayMode current = window->getVideoMode();
   GFXDisplayMode mode = current;
   mode.fullScreen = !current.fullScreen;
   // Leaving full screen keeps the size and only flips the flag. Entering it takes the first
   // listed mode that is at least as large both ways with the same bit depth: from 1000x700, a
   // list of 800x600, 1024x768 and 1920x1080 gives 1024x768. If none fits, the current size is
   // used.
   if (mode.fullScreen)
      if (const Vector<GFXDisplayMode>* modes = object->getVideoModes())
         for (const GFXDisplayMode& candidate : *modes)
            if (candidate.width >= current.width && candidate.height >= current.height &&
                candidate.bitDepth == current.bitDepth)
            {
               // The whole listed mode is taken, refresh rate and antialias level included, so the
               // full screen flag has to be set again after the copy.
               mode = candidate;
               mode.fullScreen = true;
               break;
            }
   window->setVideoMode(mode);
}

ConsoleMethod(GuiCanvas, isFullscreen, bool, 2, 2, "()")
{
   PlatformWindow* window = object->getPlatformWindow();
   return !Platform::isWebDeployment() && window && window->getVideoMode().fullScreen;
}

ConsoleMethod(GuiCanvas, minimizeWindow, void, 2, 2, "()")
{
   if (PlatformWindow* window = object->getPlatformWindow())
      window->minimize();
}

ConsoleMethod(GuiCanvas, maximizeWindow, void, 2, 2, "()")
{
   if (PlatformWindow* window = object->getPlatformWindow())
      window->maximize();
}

ConsoleMethod(GuiCanvas, restoreWindow, void, 2, 2, "()")
{
   if (PlatformWindow* window = object->getPlatformWindow())
      window->restore();
}

ConsoleMethod(GuiCanvas, isMinimized, bool, 2, 2, "()")
{
   PlatformWindow* window = object->getPlatformWindow();
   return window && window->isMinimized();
}

ConsoleMethod(GuiCanvas, isMaximized, bool, 2, 2, "()")
{
   PlatformWindow* window = object->getPlatformWindow();
   return window && window->isMaximized();
}

ConsoleMethod(GuiCanvas, setVideoMode, void, 5, 8,
              "(int width, int height, bool fullscreen [, int bitDepth [, int refreshRate [, int antialiasLevel]]]) "
              "Changes the video mode and sets $pref::Video::mode to it.")
{
   PlatformWindow* window = object->getPlatformWindow();
   if (!window)
      return;
   // Starting from the current mode lets each argument that is left out keep its present value.
   GFXDisplayMode mode = window->getVideoMode();
   const S32 width = dimension(argv[2]);
   const S32 height = dimension(argv[3]);
   if (width && height)
   {
      mode.width = width;
      mode.height = height;
   }
   else
   {
      // One missing dimension comes from the first listed mode that has the other; otherwise the
      // resolution stays.
      const Vector<GFXDisplayMode>* modes = object->getVideoModes();
      // A missing dimension is 0 and is kept from matching by the tests for non-zero. For (0, 768)
      // the first mode 768 high supplies both numbers; with both missing the list is not searched.
      if (modes && (width || height))
         for (const GFXDisplayMode& candidate : *modes)
            if ((width && candidate.width == width) || (height && candidate.height == height))
            {
               mode.width = candidate.width;
               mode.height = candidate.height;
               break;
            }
      // Printed even when a listed mode filled the gap. It shows the numbers as the script gave
      // them, then the size that will be tried.
      Con::errorf("GuiCanvas::setVideoMode(): Error - Invalid resolution of (%d, %d) - attempting (%d, %d)",
                  dAtoi(argv[2]), dAtoi(argv[3]), mode.width, mode.height);
   }
   mode.fullScreen = !Platform::isWebDeployment() && stringToBool(argv[4]);
   // An empty string counts as left out, so a script can pass "" for the bit depth and still set
   // the refresh rate after it.
   if (argc > 5 && argv[5][0])
      mode.bitDepth = U32(dAtoi(argv[5]));
   if (argc > 6 && argv[6][0])
      mode.refreshRate = U32(dAtoi(argv[6]));
   if (argc > 7 && argv[7][0])
      mode.antialiasLevel = U32(dAtoi(argv[7]));
   window->setVideoMode(mode);
   // The preference records the mode that was asked for; it is not read back from the window.
   Con::setVariable("$pref::Video::mode", mode.toString().utf8());
}

ConsoleFunction(excludeOtherInstance, bool, 2, 2,
                "(string appIdentifier) Claims a lock named by the identifier for this process; false when "
                "another running application claimed the same string.")
{
   // A console function has no object argument, so its first parameter is argv[1] rather than
   // argv[2] as in the methods above.
   return Platform::excludeOtherInstances(argv[1]);
}
