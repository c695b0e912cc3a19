// The saved inputs of the connected-packet fuzz target, replayed.
#include "../../fuzz/connectionPacketTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, ConnectedPackets)
{
   fuzzReplay::replay("connectionpacket", fuzzConnectionPacketTarget, 6);
}
