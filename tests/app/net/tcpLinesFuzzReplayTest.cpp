// Replays the saved corpus and crash inputs of the TCP line-splitting fuzz target.
#include "../../../fuzz/tcpLinesTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, TCPLineInputs)
{
   fuzzReplay::replay("tcplines", fuzzTCPLinesTarget, 6);
}
