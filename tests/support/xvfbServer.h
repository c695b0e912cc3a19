// A private X server for the tests of one program: Xvfb on a display number it picks itself
// (-displayfd), so tests that run in parallel never share or collide on a display. It starts once per
// process, points DISPLAY at itself before anything opens a connection, and ends with the process.
// Tests that need a screen of another size start a Screen of their own for the programs they run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace XvfbServer
{
   /// Starts the server (once); false with the reason when it cannot be started.
   bool start(std::string* why);
   /// The display name (":N") once started.
   const std::string& displayName();
   /// An outside program of the X tools (xdotool, xwininfo, xclip ...), by name.
   std::string toolPath(const char* name);

   /// A further server of a test's own, with one screen of the geometry ("1280x1024x16"), for programs
   /// the test starts; DISPLAY stays as it is. It ends with the object.
   class Screen
   {
   public:
      explicit Screen(const char* geometry);
      ~Screen();
      Screen(const Screen&) = delete;
      Screen& operator=(const Screen&) = delete;

      bool started() const { return !mDisplay.empty(); }
      /// ":N" once started; otherwise why() says what went wrong.
      const std::string& displayName() const { return mDisplay; }
      const std::string& why() const { return mProblem; }

   private:
      pid_t mServer = -1;
      std::string mDisplay;
      std::string mProblem;
   };
}

/// Skips the test, with the reason, when no Xvfb can be started on this machine.
#define SKELMORE_REQUIRE_XVFB()                                                                                  \
   do                                                                                                            \
   {                                                                                                             \
      std::string xvfbProblem;                                                                                   \
      if (!XvfbServer::start(&xvfbProblem))                                                                      \
         GTEST_SKIP() << "Xvfb cannot start: " << xvfbProblem;                                                   \
   } while (0)
