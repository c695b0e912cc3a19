// The stand-alone Skelmore program: joins its arguments with single blanks into one command line and
// runs the engine library beside it through its stand-alone entry.
#include "app/hostInterface.h"

#include <string>

int main(int argc, char** argv)
{
   std::string commandLine;
   for (int i = 1; i < argc; ++i)
   {
      if (i > 1)
         commandLine += ' ';
      commandLine += argv[i];
   }
   return varnok_winmain(nullptr, nullptr, commandLine.c_str());
}
