// The saved inputs of the particle readers' fuzz targets, replayed.
#include "../../fuzz/particleTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

TEST(FuzzReplay, ParticleDatablockPackets)
{
   fuzzReplay::replay("particledata", fuzzParticleDataTarget, 3);
}

TEST(FuzzReplay, ParticleEmitterDatablockPackets)
{
   fuzzReplay::replay("particleemitterdata", fuzzParticleEmitterDataTarget, 3);
}

TEST(FuzzReplay, ParticleEmitterNodeUpdates)
{
   fuzzReplay::replay("particleemitternode", fuzzParticleEmitterNodeTarget, 3);
}
