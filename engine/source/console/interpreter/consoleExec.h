// Evaluating and executing scripts: what the interpreter shares with the script-loading functions.
#pragma once

namespace ConsoleExec
{
   /// The main script directory ('/' separators, no trailing '/'); "" while the platform layer does not
   /// report the executable's directory.
   const char* mainScriptDirectory();
   /// Whether the running script is a tools script: its full path begins with the main script directory.
   bool isToolScriptRunning();
}
