// Replays every saved corpus and crash input of the level tools' text fuzz target.
#include "../../fuzz/levelToolTextsTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, LevelToolTexts)
{
   fuzzReplay::replay("leveltooltexts", fuzzLevelToolTextsTarget);
}
