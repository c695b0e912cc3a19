// Evaluating and executing scripts: what the interpreter shares with the script-loading functions.
#pragma once

namespace ConsoleExec
{
   /// The main script directory ('/' separators, no trailing '/'): the start-up script's directory, or the
   /// executable's before a start-up script runs; "" while the platform layer reports neither.
   const char* mainScriptDirectory();
   /// Whether the running script is a tools script: its full path begins with the main script directory.
   bool isToolScriptRunning();
}
