// The sounds a client rigid body makes after one simulation substep: an impact when it hit something and a
// splash when it goes into or comes out of water. Rigid shapes and vehicles share the rule and the datablock
// fields it reads (softImpactSound, hardImpactSound, the splash velocities and the four water sounds).
#pragma once

#include "math/mMatrix.h"
#include "sfx/sfxSystem.h"

namespace rigidContactSounds
{
   /// Coverage from which the body counts as in water for its splash sounds.
   constexpr F32 SplashCoverage = 0.8f;

   inline void playSound(SFXProfile* profile, const MatrixF& transform)
   {
      if (SFXSystem* system = SFXSystem::getSingleton(); profile && system)
         system->playOnce(profile, &transform);
   }

   /// dv is the speed change of the substep, speed the body's speed after it; inLiquid follows the water
   /// coverage across SplashCoverage.
   template <class Data>
   void play(const Data& data, const MatrixF& at, bool collided, F32 dv, F32 speed, F32 waterCoverage, bool* inLiquid)
   {
      if (collided)
      {
         if (dv >= data.hardImpactSpeed)
            playSound(data.hardImpactSound, at);
         else if (dv >= data.softImpactSpeed)
            playSound(data.softImpactSound, at);
      }

      if (!*inLiquid && waterCoverage >= SplashCoverage)
      {
         if (speed >= data.hardSplashSoundVelocity)
            playSound(data.impactWaterHard, at);
         else if (speed >= data.mediumSplashSoundVelocity)
            playSound(data.impactWaterMedium, at);
         else if (speed >= data.softSplashSoundVelocity)
            playSound(data.impactWaterEasy, at);
         *inLiquid = true;
      }
      else if (*inLiquid && waterCoverage < SplashCoverage)
      {
         if (speed >= data.exitSplashSoundVelocity)
            playSound(data.exitingWater, at);
         *inLiquid = false;
      }
   }
}
