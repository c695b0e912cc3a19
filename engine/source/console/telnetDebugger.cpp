// The remote debugger's start and stop. Nothing is created yet: this build has no remote debugger.
#include "console/telnetDebugger.h"

void TelnetDebugger::create()
{
}

void TelnetDebugger::destroy()
{
}
