// Button tests that read pixels: the OpenGL back end with a black canvas, and the colours of chosen canvas
// pixels in the next frame (a screen shot read by python).
#pragma once

#include "buttonTestFixture.h"
#include "V3D/gameFrameworkHooks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace guitest
{
   class PixelButtonTest : public ButtonTest
   {
   protected:
      const char* backend() const override { return "opengl"; }

      void SetUp() override
      {
         mOldClear = GameFramework::getCanvasClearColor();
         GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
         ButtonTest::SetUp();
      }
      void TearDown() override
      {
         ButtonTest::TearDown();
         GameFramework::setCanvasClearColor(mOldClear);
      }

      /// The colours of canvas pixels in the next frame.
      std::string probe(const std::vector<Point2I>& points)
      {
         const std::string shot = host("shot.png");
         std::filesystem::remove(shot);
         eval("screenShot(\"" + shot + "\", \"PNG\");");
         frame();
         std::vector<std::string> args = {pythonPath(), sourcePath("gui/controls/pixelProbe.py"), shot};
         for (const Point2I& p : points)
            args.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
         const ToolResult read = runTool(args);
         EXPECT_EQ(read.exitCode, 0) << read.output;
         std::string out = read.output;
         while (!out.empty() && out.back() == '\n')
            out.pop_back();
         return out;
      }

      ColorI mOldClear;
   };
}
