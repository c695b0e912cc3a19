// Replays every saved corpus and crash input of the constant-buffer layout fuzz target.
#include "../../fuzz/constBufferLayoutTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ConstantBufferLayouts)
{
   fuzzReplay::replay("constbufferlayout", fuzzConstBufferLayoutTarget, 10);
}
