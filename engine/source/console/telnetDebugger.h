// TelnetDebugger: the remote script debugger a debugging client attaches to over telnet. The main loop
// creates it after the remote console and destroys it before it; until the debugger is built, both do
// nothing.
#pragma once

class TelnetDebugger
{
public:
   /// Creates the process's remote debugger (it will poll from the process signal at order 0).
   static void create();
   static void destroy();
};
