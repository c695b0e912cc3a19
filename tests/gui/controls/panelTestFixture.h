// What the panel, tab, splitter, frame-set, form and window tests share: a 640 × 480 canvas holding one
// plain content control, mouse drags and clicks at canvas points, sheets of uniform cells drawn by PIL,
// and a black canvas for the tests that read pixels back.
#pragma once

#include "../canvasTestFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "core/iTickable.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace guitest
{
   class PanelTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mOldClear = GameFramework::getCanvasClearColor();
         GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
         eval("new GuiControlProfile(Plain) { fontType = \"Fixed Test\"; fontSize = 16; border = 0; opaque = 0;"
              "   modal = 1; };"
              "new GuiControl(Content) { profile = Plain; extent = \"640 480\"; }; Canvas.setContent(Content);");
         frame();
         Con::setVariable("$log", "");
      }

      void TearDown() override
      {
         if (mReady)
            GameFramework::setCanvasClearColor(mOldClear);
         CanvasTest::TearDown();
      }

      /// A press at from, moves to each point (the last one released at), all in canvas coordinates.
      void drag(const Point2I& from, const std::vector<Point2I>& path, U32 modifiers = 0)
      {
         moveTo(from.x, from.y);
         press(0, modifiers);
         for (const Point2I& p : path)
            moveTo(p.x, p.y);
         send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Break, 0.0f,
                    modifiers));
      }
      void clickAt(const Point2I& at, U32 modifiers = 0) { drag(at, {at}, modifiers); }

      /// A sheet of count cells of one size, each its own colour (cell i: red 10 + 7i, green 200 - 5i,
      /// blue 40 + 3i), in one band; the cells' rectangles as the sheet reader should find them.
      std::vector<RectI> uniformSheet(const std::string& file, S32 count, S32 w, S32 h)
      {
         std::string band = std::to_string(h) + ":";
         for (S32 i = 0; i < count; ++i)
         {
            char fill[16];
            std::snprintf(fill, sizeof(fill), "%02x%02x%02xff", 10 + 7 * i, 200 - 5 * i, 40 + 3 * i);
            band += std::string(i ? "," : "") + std::to_string(w) + "x" + std::to_string(h) + "=" + fill;
         }
         const ToolResult sheet =
            runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host(file), "000000ff", band});
         EXPECT_EQ(sheet.exitCode, 0) << sheet.output;
         std::vector<RectI> cells;
         std::istringstream lines(sheet.output);
         for (RectI r; lines >> r.point.x >> r.point.y >> r.extent.x >> r.extent.y;)
            cells.push_back(r);
         return cells;
      }

      ColorI mOldClear;
   };

   class PanelPixelTest : public PanelTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };

   /// One tick of the tick-driven controls, as the main loop's time advance gives it.
   inline void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count; ++i)
         ITickable::advanceTime(ITickable::TickMs);
   }
}
