// The saved inputs of the time-of-day, sun and scattering-sky fuzz targets, replayed through the entry functions.
#include "../../fuzz/sunTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(SunFuzzReplay, TimeOfDayUpdates)
{
   fuzzReplay::replay("timeofday", fuzzTimeOfDayTarget, 4);
}

TEST(SunFuzzReplay, SunUpdates)
{
   fuzzReplay::replay("sun", fuzzSunTarget, 4);
}

TEST(SunFuzzReplay, ScatterSkyUpdates)
{
   fuzzReplay::replay("scattersky", fuzzScatterSkyTarget, 3);
}
