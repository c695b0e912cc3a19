// Replays every saved corpus and crash input of the precompiled shader file fuzz target.
#include "../../../fuzz/csfTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, PrecompiledShaderFiles)
{
   fuzzReplay::replay("csf", fuzzCSFTarget, 6);
}
