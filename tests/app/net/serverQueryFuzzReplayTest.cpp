// Replays the saved corpus and crash inputs of the server-discovery dispatcher's fuzz target.
#include "../../../fuzz/serverQueryTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ServerQueryInputs)
{
   fuzzReplay::replay("serverquery", fuzzServerQueryTarget, 8);
}
