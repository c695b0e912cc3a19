// NetInterface: the process's receiver of game datagrams and owner of the connect handshake. The main loop
// hooks its packet handler to the socket layer at start-up and runs its send passes and time-out checks
// every time tick. Networking is not built yet, so no interface exists and the hook attaches nothing.
#pragma once

class NetInterface
{
public:
   /// The process's interface, or null while there is none.
   static NetInterface* get();
   /// Subscribes the interface's packet handler to the socket layer's received datagrams (order 0.5).
   static void attachToSocketLayer();

   /// After a server tick: dirty objects collapsed, every client connection sends when it may.
   void processServer();
   /// After a client tick: the connection to the server sends when it may.
   void processClient();
   /// Pending and established connections that have timed out are dropped.
   void checkTimeouts();
};
