// A private X server for the tests of one program: Xvfb on a display number it picks itself
// (-displayfd), so tests that run in parallel never share or collide on a display. It starts once per
// process, points DISPLAY at itself before anything opens a connection, and ends with the process.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace XvfbServer
{
   /// Starts the server (once); false with the reason when it cannot be started.
   bool start(std::string* why);
   /// The display name (":N") once started.
   const std::string& displayName();
   /// An outside program of the X tools (xdotool, xwininfo, xclip ...), by name.
   std::string toolPath(const char* name);
}

/// Skips the test, with the reason, when no Xvfb can be started on this machine.
#define SKELMORE_REQUIRE_XVFB()                                                                                  \
   do                                                                                                            \
   {                                                                                                             \
      std::string xvfbProblem;                                                                                   \
      if (!XvfbServer::start(&xvfbProblem))                                                                      \
         GTEST_SKIP() << "Xvfb cannot start: " << xvfbProblem;                                                   \
   } while (0)
