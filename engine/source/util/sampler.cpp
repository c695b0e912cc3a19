// The sampler's hooks. Nothing is sampled in this build.
#include "util/sampler.h"

void Sampler::init()
{
}

void Sampler::beginFrame()
{
}

void Sampler::endFrame()
{
}

void Sampler::destroy()
{
}
