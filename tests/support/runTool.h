// Runs an outside program (python3, iconv ...) for a test: feeds it bytes and captures its output.
#pragma once

#include <string>
#include <vector>

struct ToolResult
{
   int exitCode = -1;   ///< the program's exit status; -1 when it could not be started or was killed
   std::string output;  ///< everything it wrote to standard output
};

/// Runs argv[0] (an absolute path) with the given arguments, without a shell, writing input to its
/// standard input. Standard error passes through to the test's.
ToolResult runTool(const std::vector<std::string>& argv, const std::string& input = std::string());

/// True when the program exists and is executable.
bool toolAvailable(const std::string& path);
