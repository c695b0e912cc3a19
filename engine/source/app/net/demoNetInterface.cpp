// The engine's net interface: the handshake of its base plus server discovery.
#include "app/net/demoNetInterface.h"

#include "app/net/serverQueryPackets.h"

void DemoNetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   ServerQuery::handleInfoPacket(*address, packetType, stream);
}

void DemoNetInterface::create()
{
   static DemoNetInterface sInterface;
   (void)sInterface;
}
