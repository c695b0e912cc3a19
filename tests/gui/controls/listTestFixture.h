// What the list tests share: a 640 x 480 canvas on the recording back end with one plain content control,
// scroll controls to hold the lists, script callbacks that append to "$log", and mouse and key events
// handed straight to a control as the canvas would hand them.
#pragma once

#include "../canvasPixels.h"
#include "../canvasTestFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "gui/controls/guiScrollCtrl.h"

#include <string>
#include <vector>

namespace guitest
{
   class ListTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         ASSERT_NE(makeCanvas(), nullptr);
         eval("new GuiControlProfile(ListPlain) { fontType = \"Fixed Test\"; fontSize = 16; border = 0; opaque = 0;"
              "   fontColor = \"200 200 200 255\"; fontColorHL = \"255 255 0 255\"; fontColorNA = \"90 90 90 255\";"
              "   fillColor = \"0 0 160 255\"; fillColorHL = \"0 128 0 255\"; borderColorHL = \"0 128 0 255\"; };"
              "new GuiControl(Content) { profile = ListPlain; extent = \"640 480\"; };"
              "Canvas.setContent(Content);");
         frame();
         Con::setVariable("$log", "");
      }

      /// A scroll control named "Scroller" at the rectangle inside the content, without bars, holding the
      /// control that the script text makes; the held control is returned once awake.
      template <class T>
      T* inScroll(const RectI& at, const std::string& make, const char* bars = "alwaysOff")
      {
         eval(std::string("new GuiScrollCtrl(Scroller) { profile = ListPlain; hScrollBar = alwaysOff; vScrollBar = ") +
              bars + "; position = \"" + std::to_string(at.point.x) + " " + std::to_string(at.point.y) +
              "\"; extent = \"" + std::to_string(at.extent.x) + " " + std::to_string(at.extent.y) + "\"; };" +
              "Content.add(Scroller); Scroller.add(" + make + ");");
         frame();
         auto* scroll = object<GuiScrollCtrl>("Scroller");
         if (!scroll || scroll->size() == 0)
            return nullptr;
         return dynamic_cast<T*>((*scroll)[0]);
      }

      static GuiEvent at(const Point2I& canvasPoint, U8 clicks = 1, U8 modifier = 0)
      {
         GuiEvent e;
         e.mousePoint = canvasPoint;
         e.mouseClickCount = clicks;
         e.modifier = modifier;
         return e;
      }
      static GuiEvent keyEvent(U32 code, U8 modifier = 0)
      {
         GuiEvent e;
         e.keyCode = S32(code);
         e.modifier = modifier;
         return e;
      }

      /// "$log", emptied.
      static std::string takeLog()
      {
         const std::string log = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return log;
      }
   };

   /// The same on the OpenGL back end over a black canvas, with the colours of canvas pixels read back
   /// from a screen shot by python.
   class ListPixelTest : public ListTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
      void SetUp() override
      {
         mOldClear = GameFramework::getCanvasClearColor();
         GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
         ListTest::SetUp();
      }
      void TearDown() override
      {
         ListTest::TearDown();
         GameFramework::setCanvasClearColor(mOldClear);
      }

      /// "rrggbb" words for the points, from the next frame.
      std::string probe(const std::vector<Point2I>& points)
      {
         return probeCanvasPixels(host("shot.png"), points, [this] { frame(); });
      }

      ColorI mOldClear;
   };
}
