// What the game connection's process tests share: the test launcher on the scripts of tests/V3D/gameRun
// (sound on openal-soft's null output, no window), and the console lines of a run.
#pragma once

#include "core/fsTestSupport.h"
#include "support/engineProcess.h"
#include "support/loopbackPeer.h"
#include "support/runTool.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gameRun
{
   inline const std::string ScriptDir = std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/gameRun/";
   inline const std::string Python = "/usr/bin/python3";
   inline const std::string RelayScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/lossyRelay.py";

   /// The test launcher on a script of tests/V3D/gameRun, sound on openal-soft's null output.
   class GameRun : public ::EngineProcess
   {
   public:
      GameRun(const std::string& script, const std::vector<std::string>& args, int timeoutSeconds = 90)
         : ::EngineProcess(SKELMORE_TEST_LAUNCHER, ScriptDir + script, args, timeoutSeconds, {"ALSOFT_DRIVERS=null"})
      {
      }
   };

   inline std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   /// The lines that begin with the prefix, in order.
   inline std::vector<std::string> keep(const std::string& text, const std::string& prefix)
   {
      std::vector<std::string> out;
      for (const std::string& line : linesOf(text))
         if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
      return out;
   }

   /// The text after "prefix" of the first line that begins with it; "" when none does.
   inline std::string after(const std::string& text, const std::string& prefix)
   {
      const std::vector<std::string> lines = keep(text, prefix);
      return lines.empty() ? std::string() : lines.front().substr(prefix.size());
   }

   /// Two loopback UDP ports that differ.
   inline std::pair<U16, U16> twoPorts()
   {
      const U16 a = loopback::freePort(SOCK_DGRAM);
      U16 b = loopback::freePort(SOCK_DGRAM);
      while (b == a)
         b = loopback::freePort(SOCK_DGRAM);
      return {a, b};
   }
}
