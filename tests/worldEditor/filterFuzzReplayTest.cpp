// Replays every saved corpus and crash input of the filter-text fuzz target.
#include "../../fuzz/filterTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, FilterTexts)
{
   fuzzReplay::replay("filter", fuzzFilterTarget);
}
