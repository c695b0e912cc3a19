// Replays every saved corpus and crash input of the pack-file fuzz target.
#include "../../fuzz/packTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, PackFileInputs)
{
   fuzzReplay::replay("pack", fuzzPackTarget, 4);
}
