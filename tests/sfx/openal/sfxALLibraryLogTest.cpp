// The sound libraries' own messages on a machine without a sound card (ALSA told to use a card that is
// not there): they reach the console log at debug level, never standard error or the console's
// consumers; standard error shows one line, and only once a script has asked for sound. In a process of
// the test's own, and through the launcher as a user starts it.
#include "openALTestSupport.h"

#include "console/consoleCapture.h"
#include "platform/platformDebugOutput.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSystem.h"
#include "support/launcherScript.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

using namespace openALTest;

namespace
{
   const char* const NoSound = "no sound device; sound is off";

   /// A machine without sound: ALSA alone, asked for a card that does not exist.
   Config withoutSoundCard()
   {
      Config config;
      config.driver = "alsa";
      config.environment = {"ALSA_CARD=63"};
      return config;
   }

   /// While it exists, the process's standard error goes to a file; text() is what arrived there.
   class StandardErrorFile
   {
   public:
      StandardErrorFile() : mDir("stderr")
      {
         std::fflush(stderr);
         mSaved = dup(STDERR_FILENO);
         const int file = open((mDir / "stderr.txt").c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
         dup2(file, STDERR_FILENO);
         close(file);
      }
      ~StandardErrorFile() { restore(); }
      std::string text()
      {
         restore();
         std::ifstream in(mDir / "stderr.txt");
         return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }

   private:
      void restore()
      {
         if (mSaved < 0)
            return;
         std::fflush(stderr);
         dup2(mSaved, STDERR_FILENO);
         close(mSaved);
         mSaved = -1;
      }
      TempDir mDir;
      int mSaved = -1;
   };

   /// The log buffer's lines from the index on.
   std::vector<std::string> loggedSince(U32 first)
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      std::vector<std::string> lines;
      for (U32 i = first; i < size; ++i)
         lines.push_back(log[i].mString);
      Con::unlockLog();
      return lines;
   }

   U32 logSize()
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      Con::unlockLog();
      return size;
   }

   size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
   {
      size_t count = 0;
      for (const std::string& line : lines)
         count += line.rfind(prefix, 0) == 0 ? 1 : 0;
      return count;
   }

   std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   std::string debugOutput;
   void keepDebugOutput(const char* text)
   {
      debugOutput += text;
   }
}

TEST(OpenALLibraryLog, TheLibrariesMessagesGoToTheConsoleLogAndStandardErrorShowsOneLineWhenSoundIsAsked)
{
   if (!inOwnProcess(withoutSoundCard()))
      return;
   // openal-soft unloads ALSA at its end, and ALSA's configuration cache with it: kept loaded here, the
   // cache stays where the leak check finds it.
   dlopen("libasound.so.2", RTLD_NOW);
   const U32 logStart = logSize();
   StandardErrorFile errors;
   ConsoleCapture consumers;
   // The engine's own OpenAL provider surveys the devices when a provider is first asked for.
   SFXProvider::initializeAllProviders();
   EXPECT_FALSE(consumers.contains("SFXALProvider - No valid devices found!"));
   EXPECT_EQ(SFXProvider::findProvider("OpenAL"), nullptr);
   const std::vector<std::string> logged = loggedSince(logStart);
   EXPECT_GE(countStartingWith(logged, "ALSA lib "), 1u);
   EXPECT_EQ(countStartingWith(logged, "AL lib: (EE) "), 1u);
   EXPECT_EQ(countStartingWith(consumers.texts(), "ALSA lib"), 0u);
   EXPECT_EQ(countStartingWith(consumers.texts(), "AL lib"), 0u);
   EXPECT_TRUE(consumers.contains("SFXALProvider - No valid devices found!"));

   // A script asks for sound, twice: one line.
   Platform::DebugOutputCapture previous = Platform::setDebugOutputCapture(keepDebugOutput);
   SFXSystem::init();
   Con::evaluate("sfxCreateDevice(\"OpenAL\", \"\", false, -1); sfxCreateDevice(\"OpenAL\", \"\", false, -1);");
   SFXSystem::destroy();
   Platform::setDebugOutputCapture(previous);
   EXPECT_EQ(debugOutput, std::string(NoSound) + "\n");
   EXPECT_EQ(linesOf(errors.text()), std::vector<std::string>{NoSound});
   EXPECT_EQ(countStartingWith(loggedSince(logStart), NoSound), 1u);
}

TEST(OpenALLibraryLog, ALauncherStartPrintsNoLibraryLinesAndOneLineOnlyWhenAScriptAskedForSound)
{
   struct Case
   {
      const char* body;
      size_t noSoundLines;
   };
   const Case cases[] = {
      {"echo(\"no sound wanted\");", 0},
      {"sfxCreateDevice(\"OpenAL\", \"\", false, -1); sfxCreateDevice(\"OpenAL\", \"\", false, -1);", 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.body);
      TempDir dir("launch");
      const std::string script = dir / "run.cs";
      std::ofstream(script) << "enableWinConsole(true);\n" << c.body << "\nquit();\n";
      ToolOptions options;
      options.workingDirectory = dir.path();
      options.captureErrors = true;
      const ToolResult result = runTool({"/usr/bin/env", "ALSOFT_DRIVERS=alsa", "ALSA_CARD=63", "timeout", "60",
                                         launchertest::launcherPath(), script},
                                        std::string(), options);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      const std::vector<std::string> errorLines = linesOf(result.errors);
      EXPECT_EQ(countStartingWith(errorLines, "ALSA lib"), 0u) << result.errors;
      EXPECT_EQ(countStartingWith(errorLines, "AL lib"), 0u) << result.errors;
      EXPECT_EQ(countStartingWith(errorLines, NoSound), c.noSoundLines) << result.errors;
   }
}
