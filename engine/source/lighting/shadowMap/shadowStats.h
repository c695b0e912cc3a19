// ShadowStats: what the last shadow pass did, kept in process-wide storage that the console reads as
// "$ShadowStats::" variables, and the switch that turns every shadow off.
#pragma once

#include "platform/types.h"

struct GFXDeviceStatistics;

struct ShadowStats
{
   static S32 activeMaps;  ///< shadow-casting lights whose maps were considered
   static S32 updatedMaps; ///< maps rendered in the last pass
   static S32 drawCalls;
   static S32 polyCount;
   static S32 rtChanges;
   static S32 poolTexCount;   ///< live shadow map textures
   static F32 poolTexMemory;  ///< their size in megabytes
   static bool disableShadows; ///< "$ShadowMap::disableShadows": no map is rendered or sampled

   /// Binds the variables to this storage; binding again is harmless.
   static void bindVariables();
   /// Takes what the device drew (a start/end difference) and the shadow textures' pool.
   static void record(const GFXDeviceStatistics& drawn);
};
