// Reading back what a canvas drew: a screen shot of the next frame, and the colours of chosen canvas
// pixels in it as python reads them ("rrggbb" words, in the order asked).
#pragma once

#include "guiTestFixture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace guitest
{
   /// Asks for a screen shot into shot and draws one frame with drawFrame; the shot's path.
   inline std::string takeCanvasShot(const std::string& shot, const std::function<void()>& drawFrame)
   {
      std::filesystem::remove(shot);
      Con::evaluate(("screenShot(\"" + shot + "\", \"PNG\");").c_str());
      drawFrame();
      return shot;
   }

   /// What a python script of the tests prints for the arguments, without its last line end.
   inline std::string runTestPython(const std::string& script, const std::vector<std::string>& args)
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

   /// The colours of the points in the next frame drawn by drawFrame.
   inline std::string probeCanvasPixels(const std::string& shot, const std::vector<Point2I>& points,
                                        const std::function<void()>& drawFrame)
   {
      std::vector<std::string> args = {takeCanvasShot(shot, drawFrame)};
      for (const Point2I& p : points)
         args.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
      return runTestPython("gui/controls/pixelProbe.py", args);
   }
}
