// TelnetConsole: the remote console that lets a telnet client type script lines into a running engine.
// The main loop creates it at start-up and destroys it at shutdown; until the remote console is built,
// both do nothing.
#pragma once

class TelnetConsole
{
public:
   /// Creates the process's remote console (it will poll from the process signal at order 0).
   static void create();
   static void destroy();
};
