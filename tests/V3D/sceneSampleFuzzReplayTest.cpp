// The saved inputs of the fuzz targets of the sound emitters' and render examples' updates, replayed
// through the entry functions they drive.
#include "../../fuzz/sceneSampleTargets.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(SceneSampleFuzzReplay, SoundEmitterUpdates)
{
   fuzzReplay::replay("sfxemitterupdate", fuzzSFXEmitterUpdateTarget, 3);
}

TEST(SceneSampleFuzzReplay, RenderExampleUpdates)
{
   fuzzReplay::replay("renderobjectexampleupdate", fuzzRenderObjectExampleUpdateTarget, 3);
   fuzzReplay::replay("rendermeshexampleupdate", fuzzRenderMeshExampleUpdateTarget, 3);
   fuzzReplay::replay("rendershapeexampleupdate", fuzzRenderShapeExampleUpdateTarget, 3);
}
