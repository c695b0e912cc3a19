// Control tests that read pixels: the OpenGL back end with a black canvas, and the colours of chosen canvas
// pixels in the next frame (a screen shot read by python). PixelTestOf puts them over another fixture of
// the button tests' kind.
#pragma once

#include "../canvasPixels.h"
#include "buttonTestFixture.h"
#include "V3D/gameFrameworkHooks.h"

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

      /// What a python script of the tests prints for the arguments, without its last line end.
      static std::string python(const std::string& script, const std::vector<std::string>& args)
      {
         return runTestPython(script, args);
      }

      /// The next frame saved as a PNG file; its path.
      std::string takeShot()
      {
         return takeCanvasShot(this->shotPath(), [this] { this->frame(); });
      }

      ColorI mOldClear;
   };

   typedef PixelTestOf<ButtonTest> PixelButtonTest;
}
