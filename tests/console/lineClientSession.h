// Test helper: runs a python3 client script (tests/console/lineClient.py) against a server of the engine
// on loopback, while the test's own thread keeps the engine polling, and returns what the script printed.
#pragma once

#include "support/runTool.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "console/console.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace linetest
{
   /// A loopback port that was free a moment ago.
   inline U16 freePort()
   {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = 0;
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      ::close(fd);
      return ntohs(address.sin_port);
   }

   /// A thousand console lines of "stall line NNNN " and 4,000 'x', printed in bursts of 25 a call to
   /// burst() once the console variable is true: far more than a peer that stops reading can buffer. It
   /// keeps the longest time one line took to print, what such a peer cost the engine.
   struct LineFlood
   {
      // 8 MB: loopback's kernel buffers alone take about 3 MB from a client that reads nothing, so the
      // flood must pass that by more than the engine's 1 MB queue for the drop to come every time.
      static constexpr int Total = 2000;

      explicit LineFlood(const char* readyVariable) : ready(readyVariable) {}
      void burst()
      {
         for (int i = 0; i < 25 && printed < Total && Con::getBoolVariable(ready); ++i, ++printed)
         {
            const auto start = std::chrono::steady_clock::now();
            Con::printf("stall line %04d %s", printed, pad.c_str());
            longest = std::max(longest, std::chrono::steady_clock::now() - start);
         }
      }
      bool done() const { return printed == Total; }

      const char* ready;
      const std::string pad = std::string(4000, 'x');
      int printed = 0;
      std::chrono::steady_clock::duration longest{};
   };

   /// Runs body (python, after "from lineClient import *" and with PORT set) while pump runs every few
   /// milliseconds on this thread. The script's output, or the failure, is returned.
   inline ToolResult runClient(U16 port, const std::string& body, const std::function<void()>& pump)
   {
      const std::string script = "import sys\nsys.path.insert(0, '" SKELMORE_TEST_SOURCE_DIR "/console')\n"
                                 "from lineClient import *\nPORT = " +
                                 std::to_string(port) + "\n" + body;
      std::atomic<bool> done{false};
      ToolResult result;
      std::thread client([&]() {
         result = runTool({"/usr/bin/python3", "-c", script});
         done = true;
      });
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done && std::chrono::steady_clock::now() < deadline)
      {
         pump();
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      client.join();
      return result;
   }
}
