// The console input signal's one instance and the console's handler of typed lines.
#include "console/consoleInputSignal.h"

#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

#include <string>

Con::ConsoleInputSignal Con::consoleInputSignal;

void Con::postConsoleInput(RawData line)
{
   // The bytes come from outside (a terminal, a telnet peer): the text ends at its first zero or at the
   // end of the block, whichever comes first.
   std::string text;
   if (line.data)
   {
      const char* bytes = reinterpret_cast<const char*>(line.data);
      const void* zero = memchr(bytes, 0, line.size);
      text.assign(bytes, zero ? size_t(static_cast<const char*>(zero) - bytes) : size_t(line.size));
   }
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   const char* argv[] = {"eval", text.c_str()};
   Sim::postEvent(root, new SimConsoleEvent(2, argv, false), Sim::getCurrentTime());
}
