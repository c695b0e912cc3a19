// Replays every saved corpus and crash input of the road editors' node-text fuzz target.
#include "../../fuzz/roadEditorTextsTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, RoadEditorTexts)
{
   fuzzReplay::replay("roadeditortexts", fuzzRoadEditorTextsTarget, 8);
}
