// The logging function the test callbacks call.
#include "app/net/netScriptFixture.h"

std::vector<std::string>& nettest::callbackLog()
{
   static std::vector<std::string> log;
   return log;
}

ConsoleFunction(tcpTestLog, void, 2, 2, "(text) Logs a TCP test callback.")
{
   nettest::callbackLog().push_back(argv[1]);
}
