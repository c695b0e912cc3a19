// Replays every saved corpus and crash input of the light-settings fuzz target.
#include "../../../fuzz/shadowParamsTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, LightShadowSettings)
{
   fuzzReplay::replay("shadowparams", fuzzShadowParamsTarget, 8);
}
