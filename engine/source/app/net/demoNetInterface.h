// DemoNetInterface: the engine's net interface. Beyond the connect handshake it answers and reads the
// server-discovery packets, which reach it as out-of-band packets of types 0 to 22.
#pragma once

#include "sim/netInterface.h"

class DemoNetInterface : public NetInterface
{
public:
   /// Hands the query packet to the server-discovery dispatcher.
   void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override;

   /// Makes the process's interface at start-up (once; later calls keep the first).
   static void create();
};
