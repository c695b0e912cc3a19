// Runs an outside program (python3, iconv ...) for a test: feeds it bytes and captures its output.
#pragma once

#include <string>
#include <vector>

struct ToolResult
{
   int exitCode = -1;   ///< the program's exit status; -1 when it could not be started or was killed
   std::string output;  ///< everything it wrote to standard output
   std::string errors;  ///< everything it wrote to standard error, when asked to keep it
};

struct ToolOptions
{
   std::string workingDirectory; ///< where the program starts; empty: the test's own directory
   bool captureErrors = false;   ///< keep standard error in ToolResult::errors instead of passing it on
};

/// Runs argv[0] (an absolute path) with the given arguments, without a shell, writing input to its
/// standard input. Standard error passes through to the test's unless the options keep it.
ToolResult runTool(const std::vector<std::string>& argv, const std::string& input = std::string(),
                   const ToolOptions& options = ToolOptions());

/// True when the program exists and is executable.
bool toolAvailable(const std::string& path);
