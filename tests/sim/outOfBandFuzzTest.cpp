// The saved inputs of the out-of-band fuzz target, replayed.
#include "../../fuzz/outOfBandTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

IMPLEMENT_OUT_OF_BAND_CLASSES;

TEST(FuzzReplay, OutOfBandPackets)
{
   fuzzReplay::replay("outofband", fuzzOutOfBandTarget, 9);
}
