// Control tests that read pixels: the OpenGL back end with a black canvas, and the colours of chosen canvas
// pixels in the next frame (a screen shot read by python). PixelTestOf puts them over another fixture of
// the button tests' kind.
#pragma once

#include "buttonTestFixture.h"
#include "V3D/gameFrameworkHooks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace guitest
{
   template <class Base>
   class PixelTestOf : public Base
   {
   protected:
      const char* backend() const override { return "opengl"; }

      void SetUp() override
      {
         mOldClear = GameFramework::getCanvasClearColor();
         GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
         Base::SetUp();
      }
      void TearDown() override
      {
         Base::TearDown();
         GameFramework::setCanvasClearColor(mOldClear);
      }

      /// The colours of canvas pixels in the next frame.
      std::string probe(const std::vector<Point2I>& points)
      {
         std::vector<std::string> args = {takeShot()};
         for (const Point2I& p : points)
            args.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
         return python("gui/controls/pixelProbe.py", args);
      }

      /// What a python script of the tests prints for the arguments, without its last line end.
      static std::string python(const std::string& script, const std::vector<std::string>& args)
      {
         std::vector<std::string> all = {pythonPath(), sourcePath(script)};
         all.insert(all.end(), args.begin(), args.end());
         const ToolResult read = runTool(all);
         EXPECT_EQ(read.exitCode, 0) << read.output;
         std::string out = read.output;
         while (!out.empty() && out.back() == '\n')
            out.pop_back();
         return out;
      }

      /// The next frame saved as a PNG file; its path.
      std::string takeShot()
      {
         const std::string shot = this->host("shot.png");
         std::filesystem::remove(shot);
         this->eval("screenShot(\"" + shot + "\", \"PNG\");");
         this->frame();
         return shot;
      }

      ColorI mOldClear;
   };

   typedef PixelTestOf<ButtonTest> PixelButtonTest;
}
