// The remote console's start and stop. Nothing is created yet: this build has no remote console.
#include "console/telnetConsole.h"

void TelnetConsole::create()
{
}

void TelnetConsole::destroy()
{
}
