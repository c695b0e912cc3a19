// What the canvas tests share: a canvas made as a script makes it ("new GuiCanvas(Canvas)"), which creates
// the Direct3D 9 device (the recording back end unless a test asks for the OpenGL one) and its window on the
// program's Xvfb; the GUI's tick clock stepped by the test; platform input events handed to the canvas as
// its window would hand them; and a frame drawn on request.
#pragma once

#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "canvasPixels.h"
#include "guiTestFixture.h"
#include "core/util/journal/process.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/gfxInit.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"

#include <filesystem>
#include <string>
#include <vector>

namespace guitest
{
   /// The GUI's tick clock, moved only by the test. It starts far from 0, as a machine's tick count does.
   struct SteppedClock
   {
      static U32& now()
      {
         static U32 ms = 0;
         return ms;
      }
      static U32 read() { return now(); }
      static void reset() { now() = 5000000; }
      static void advance(U32 ms) { now() += ms; }
   };

   class CanvasTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         SKELMORE_REQUIRE_XVFB();
         pcD3D9Test::session().reset();
         Con::setVariable("$pref::Video::displayDevice", "D3D9");
         Con::setVariable("$pref::Video::D3D9Backend", backend());
         Con::setVariable("$pref::Video::mode", "");
         SteppedClock::reset();
         GuiClock::setTickCountHook(&SteppedClock::read);
         // The helper library is found beside the program, whose path may be relative to the directory
         // the test is about to leave.
         D3DXLoader::bind();
         GuiTest::SetUp();
         mReady = true;
      }

      void TearDown() override
      {
         if (!mReady)
            return;
         GuiTest::TearDown();
         if (GFXDevice::get())
            GFXDevice::destroy();
         GuiClock::setTickCountHook(nullptr);
         pcD3D9Test::session().reset();
         Con::setVariable("$pref::Video::displayDevice", "");
         Con::setVariable("$pref::Video::D3D9Backend", "");
         Con::setVariable("$pref::Video::mode", "");
      }

      bool wantsNullDevice() const override { return false; }
      /// "recording" (call logs) or "opengl" (pixels).
      virtual const char* backend() const { return "recording"; }

      /// The canvas "Canvas", made by script with the given body (its children, fields); fails the test
      /// when it could not be made.
      GuiCanvas* makeCanvas(const std::string& body = "")
      {
         eval("new GuiCanvas(Canvas) {" + body + "};");
         GuiCanvas* canvas = object<GuiCanvas>("Canvas");
         EXPECT_NE(canvas, nullptr);
         return canvas;
      }

      GuiCanvas* canvas() { return object<GuiCanvas>("Canvas"); }
      PlatformWindow* window() { return canvas() ? canvas()->getPlatformWindow() : nullptr; }

      // --- platform input, as the window's input generator hands it on

      static InputEvent event(U32 deviceType, U32 objectType, U32 code, U32 action, F32 value, U32 modifiers = 0)
      {
         InputEvent e;
         e.deviceType = deviceType;
         e.objectType = objectType;
         e.objectCode = code;
         e.action = action;
         e.value = value;
         e.modifiers = modifiers;
         return e;
      }
      bool send(InputEvent e) { return canvas()->processInputEvent(e); }

      /// The cursor to a canvas point, as the generator reports a fresh position.
      void moveTo(S32 x, S32 y)
      {
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::XAxis, InputAction::Make, F32(x)));
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::YAxis, InputAction::Make, F32(y)));
      }
      /// A relative move.
      void moveBy(S32 dx, S32 dy)
      {
         if (dx)
            send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::XAxis, InputAction::Move,
                       F32(dx)));
         if (dy)
            send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::YAxis, InputAction::Move,
                       F32(dy)));
      }
      /// Button 0 left, 1 right, 2 middle.
      bool press(U32 button, U32 modifiers = 0)
      {
         return send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0 + button,
                           InputAction::Make, 1.0f, modifiers));
      }
      bool release(U32 button)
      {
         return send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0 + button,
                           InputAction::Break, 0.0f));
      }
      bool click(U32 button = 0)
      {
         const bool taken = press(button);
         release(button);
         return taken;
      }
      bool wheel(F32 amount)
      {
         return send(
            event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::ZAxis, InputAction::Move, amount));
      }
      bool key(U32 code, U32 action = InputAction::Make, U32 modifiers = 0)
      {
         return send(event(InputDeviceType::Keyboard, InputObjectType::Key, code, action, 1.0f, modifiers));
      }

      /// Virtual time passes (click counting, auto-repeat, wheel scrolling).
      static void advanceVirtual(U32 ms) { Platform::advanceTime(ms); }

      /// One frame of the canvas, as its window's display signal draws it.
      void frame() { canvas()->renderFrame(false, true); }

      /// The colours ("rrggbb") of canvas pixels in the next frame, from a screen shot read by python (the
      /// OpenGL back end draws real pixels); the shot stays at shotPath().
      std::string probe(const std::vector<Point2I>& points)
      {
         return probeCanvasPixels(shotPath(), points, [this] { frame(); });
      }
      std::string shotPath() { return host("shot.png"); }

      bool mReady = false;
   };
}
