// Every line a script prints stays what it was: the saved script corpus of the compiler's fuzz target and a
// script of values crossing calls, returns, natives, fields, arrays and evaluated texts run through the
// launcher, and their console lines are compared with the set recorded before the interpreter's value path
// last changed (valueTexts/expected.out). SKELMORE_UPDATE_VALUE_TEXTS=1 writes the set anew; read its
// difference carefully before committing it.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
   const std::filesystem::path kHere = std::filesystem::path(SKELMORE_SOURCE_DIR) / "tests" / "console" / "interpreter" / "valueTexts";

   std::string readFile(const std::filesystem::path& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
   }

   /// The scripts in the order they run: the corpus by file name, then the values script.
   std::vector<std::filesystem::path> scripts()
   {
      std::vector<std::filesystem::path> found;
      for (const auto& entry :
           std::filesystem::directory_iterator(std::filesystem::path(SKELMORE_SOURCE_DIR) / "fuzz" / "corpus" / "script"))
         if (entry.is_regular_file())
            found.push_back(entry.path());
      std::sort(found.begin(), found.end());
      found.push_back(kHere / "values.cs");
      return found;
   }
}

TEST(ValueTexts, PrintedLinesMatchTheRecordedSet)
{
   // Each script is copied under a name of its own (exec wants the .cs ending) and run after a marker line;
   // everything before the first marker is the launcher's start-up, which is not compared here.
   fstest::TempDir dir;
   std::string driver;
   for (const std::filesystem::path& script : scripts())
   {
      const std::string name = script.filename().string();
      const std::string copy = dir / (name + (script.extension() == ".cs" ? "" : ".cs"));
      fstest::writeHostFile(copy, readFile(script));
      driver += "echo(\"=== " + name + "\"); exec(\"" + copy + "\");\n";
   }
   const launchertest::ScriptRun run = launchertest::runScript(driver, 120);
   ASSERT_EQ(run.exitCode, 0) << run.output;
   const size_t first = run.output.find("=== ");
   ASSERT_NE(first, std::string::npos) << run.output;
   std::string printed = run.output.substr(first);
   for (size_t at; (at = printed.find(dir.path())) != std::string::npos;)
      printed.replace(at, dir.path().size(), "<dir>");

   const std::filesystem::path expectedPath = kHere / "expected.out";
   if (const char* update = std::getenv("SKELMORE_UPDATE_VALUE_TEXTS"); update && update[0] == '1')
   {
      std::ofstream(expectedPath, std::ios::binary) << printed;
      GTEST_SKIP() << "wrote " << expectedPath;
   }
   const std::string expected = readFile(expectedPath);
   ASSERT_FALSE(expected.empty()) << "no recorded set at " << expectedPath;

   // Line by line, so that a difference names the first line that changed.
   std::istringstream got(printed), want(expected);
   std::string gotLine, wantLine, script;
   for (size_t line = 1;; ++line)
   {
      const bool moreGot = bool(std::getline(got, gotLine));
      const bool moreWant = bool(std::getline(want, wantLine));
      if (!moreGot && !moreWant)
         break;
      if (moreWant && wantLine.rfind("=== ", 0) == 0)
         script = wantLine.substr(4);
      ASSERT_EQ(moreGot ? gotLine : "<end>", moreWant ? wantLine : "<end>") << "line " << line << " (" << script << ")";
   }
}
