// Runs the stand-alone program as a shell user does: from a fresh directory of their own, outside the build
// tree, with standard output and standard error kept apart.
#pragma once

#include "core/fsTestSupport.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

class LauncherRun : public ::testing::Test
{
protected:
   /// The program as the build made it, beside the engine library.
   static std::string launcher()
   {
      return std::filesystem::canonical(std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore")
         .string();
   }

   /// The user's directory, with links resolved as the engine reports paths.
   std::string dir() const { return std::filesystem::canonical(mDir.path()).string(); }
   std::string operator/(const std::string& relative) const { return dir() + "/" + relative; }
   void write(const std::string& relative, const std::string& contents) const
   {
      fstest::writeHostFile(*this / relative, contents);
   }

   /// Runs the program in the user's directory with the given arguments.
   ToolResult run(const std::vector<std::string>& args) const
   {
      std::vector<std::string> argv = {launcher()};
      argv.insert(argv.end(), args.begin(), args.end());
      ToolOptions options;
      options.workingDirectory = dir();
      options.captureErrors = true;
      return runTool(argv, std::string(), options);
   }

   /// The lines of a text that begin with the prefix.
   static std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
   {
      std::vector<std::string> lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
      return lines;
   }

private:
   fstest::TempDir mDir;
};
