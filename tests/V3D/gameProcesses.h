// What the game connection's process tests share: the test launcher on the scripts of tests/V3D/gameRun
// (sound on openal-soft's null output, no window), and the console lines of a run.
#pragma once

#include "core/fsTestSupport.h"
#include "support/engineProcess.h"
#include "support/loopbackPeer.h"
#include "support/runTool.h"

#include <algorithm>
#include <random>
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

   /// A free loopback UDP port for a listener, below the system's range of ports handed to sockets bound
   /// to port 0: no client launcher of a test running beside this one can take it before the listener does.
   inline U16 listenPort()
   {
      static std::mt19937 random(std::random_device{}());
      std::uniform_int_distribution<int> pick(20000, 32000);
      for (;;)
      {
         const U16 port = U16(pick(random));
         const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
         sockaddr_in address = {};
         address.sin_family = AF_INET;
         address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         address.sin_port = htons(port);
         const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
         ::close(fd);
         if (free)
            return port;
      }
   }

   /// Two such ports that differ.
   inline std::pair<U16, U16> twoPorts()
   {
      const U16 a = listenPort();
      U16 b = listenPort();
      while (b == a)
         b = listenPort();
      return {a, b};
   }
}
