// Replays every saved corpus and crash input of the packet-reading fuzz target.
#include "../../../fuzz/bitStreamTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, PacketInputs)
{
   fuzzReplay::replay("bitstream", fuzzBitStreamTarget);
}
