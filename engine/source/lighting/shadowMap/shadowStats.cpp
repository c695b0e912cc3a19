// Shadow pass statistics and their console variables.
#include "lighting/shadowMap/shadowStats.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDeviceStatistics.h"
#include "gfx/gfxTextureProfile.h"

// Keeps the shadow counters and the off switch in static storage, whose addresses bindVariables
// hands to the console. A call to record then overwrites the draw and texture pool figures in
// place, leaving activeMaps, updatedMaps and disableShadows as they were.
S32 ShadowStats::activeMaps = 0;
S32 ShadowStats::updatedMaps = 0;
S32 ShadowStats::drawCalls = 0;
S32 ShadowStats::polyCount = 0;
S32 ShadowStats::rtChanges = 0;
S32 ShadowStats::poolTexCount = 0;
F32 ShadowStats::poolTexMemory = 0.0f;
bool ShadowStats::disableShadows = false;

void ShadowStats::bindVariables()
{
   // The console gets addresses, not values. They stay valid because statics live as long as the
   // process.
   Con::addVariable("$ShadowStats::activeMaps", TypeS32, &activeMaps);
   Con::addVariable("$ShadowStats::updatedMaps", TypeS32, &updatedMaps);
   Con::addVariable("$ShadowStats::drawCalls", TypeS32, &drawCalls);
   Con::addVariable("$ShadowStats::polyCount", TypeS32, &polyCount);
   Con::addVariable("$ShadowStats::rtChanges", TypeS32, &rtChanges);
   Con::addVariable("$ShadowStats::poolTexCount", TypeS32, &poolTexCount);
   Con::addVariable("$ShadowStats::poolTexMemory", TypeF32, &poolTexMemory);
   Con::addVariable("$ShadowMap::disableShadows", TypeBool, &disableShadows);
}

void ShadowStats::record(const GFXDeviceStatistics& drawn)
{
   polyCount = drawn.mPolyCount;
   drawCalls = drawn.mDrawCalls;
   rtChanges = drawn.mRenderTargetChanges;
   poolTexCount = ShadowMapProfile.activeCount;
   // Converting to F32 before dividing keeps the fraction: 1572864 bytes give 1.5 megabytes.
   poolTexMemory = F32(ShadowMapProfile.activeBytes) / 1024.0f / 1024.0f;
}
