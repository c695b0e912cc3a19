// Starting other programs without a shell: an argument vector goes to the program as it is, so no
// character of an argument can start another command or be expanded.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace WinSpawn
{
   /// Splits a command text at blanks (spaces and tabs); a pair of double quotes groups blanks into one
   /// argument and is itself dropped. Nothing else is special.
   std::vector<std::string> splitArguments(const char* text);

   /// Starts argv[0] (searched on PATH when it holds no '/') with the arguments, in directory when one is
   /// given, its standard input from /dev/null, in a process group of its own. 0 with the child's id,
   /// else the error number.
   int spawn(const std::vector<std::string>& argv, const char* directory, pid_t* pid);

   /// Collects the child's exit in the background, so that it leaves no zombie behind.
   void reapLater(pid_t pid);
}
