// Test helper: a stand-in xdg-open first on PATH, with a desktop session set, that records the arguments
// it was started with.
#pragma once

#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

/// Puts a stand-in xdg-open first on PATH that writes each argument it receives on its own line, then
/// "argc=N", to a record file; restores the environment afterwards.
class FakeOpener
{
public:
   FakeOpener()
   {
      mDir = mTemp.path();
      mRecord = mDir + "/record";
      std::ofstream script(mDir + "/xdg-open");
      script << "#!/bin/sh\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
             << mRecord << ".part'; done\n"
                "printf 'argc=%d\\n' $# >> '"
             << mRecord << ".part'\n"
                "mv '"
             << mRecord << ".part' '" << mRecord << "'\n";
      script.close();
      std::filesystem::permissions(mDir + "/xdg-open", std::filesystem::perms::owner_all);

      save("PATH", mOldPath, mHadPath);
      save("DISPLAY", mOldDisplay, mHadDisplay);
      save("WAYLAND_DISPLAY", mOldWayland, mHadWayland);
      setenv("PATH", (mDir + ":" + (mHadPath ? mOldPath : std::string("/usr/bin:/bin"))).c_str(), 1);
      setenv("DISPLAY", ":99", 1);
      unsetenv("WAYLAND_DISPLAY");
   }
   ~FakeOpener()
   {
      restore("PATH", mOldPath, mHadPath);
      restore("DISPLAY", mOldDisplay, mHadDisplay);
      restore("WAYLAND_DISPLAY", mOldWayland, mHadWayland);
   }

   const std::string& dir() const { return mDir; }

   /// The record of the one run, once the opener has finished (empty when it never ran).
   std::string waitForRecord(int milliseconds = 10000) const
   {
      for (int waited = 0; waited < milliseconds; waited += 20)
      {
         std::ifstream in(mRecord);
         if (in)
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return std::string();
   }
   bool ran() const { return std::filesystem::exists(mRecord) || std::filesystem::exists(mRecord + ".part"); }

private:
   static void save(const char* name, std::string& value, bool& had)
   {
      const char* current = std::getenv(name);
      had = current != nullptr;
      value = current ? current : "";
   }
   static void restore(const char* name, const std::string& value, bool had)
   {
      if (had)
         setenv(name, value.c_str(), 1);
      else
         unsetenv(name);
   }

   TempDir mTemp{"opener"};
   std::string mDir;
   std::string mRecord;
   std::string mOldPath, mOldDisplay, mOldWayland;
   bool mHadPath = false, mHadDisplay = false, mHadWayland = false;
};
