// Fuzz entry points for the time of day, the sun and the scattering sky as a client receives them.
//
// Besides not crashing: a clock that plays keeps a finite time however its settings arrive (the wrap
// must not step through a huge or non-finite time), a sun's corona and a sky's moon texture name files
// of the game, and a sky's day phase stays in [0, 2] whatever elevation arrives.
#pragma once

#include "ghostUpdateTarget.h"

#include "V3D/gameFrameworkHooks.h"
#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "environment/timeOfDay.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzTimeOfDayTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   return fuzzGhostRead<TimeOfDay>(data, size, [](TimeOfDay& clock) {
      for (int frame = 0; frame < 4; ++frame)
         clock.advanceTime(0.25f);
      return !clock.mPlay || std::isfinite(clock.getTime());
   });
}

inline int fuzzSunTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   GameFramework::ServerDataScope reading;
   return fuzzGhostRead<Sun>(data, size, [](Sun& sun) {
      sun.updateLighting();
      for (int frame = 0; frame < 4; ++frame)
         sun.advanceTime(0.25f);
      return GameFramework::isServerFileNameAllowed(sun.mCoronaTextureName.utf8());
   });
}

inline int fuzzScatterSkyTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   GameFramework::ServerDataScope reading;
   return fuzzGhostRead<ScatterSky>(data, size, [](ScatterSky& sky) {
      sky.updateLighting();
      return sky.getDayPhase() >= 0.0f && sky.getDayPhase() <= 2.0f &&
             GameFramework::isServerFileNameAllowed(sky.mMoonTextureName.utf8());
   });
}
