// Camera shakes and the client's camera effects manager.
#include "V3D/effects/cameraFXMgr.h"

#include "math/mRandom.h"

#include <cmath>

namespace
{
   constexpr double TwoPi = 6.283185307179586;
   /// Degrees of turn per unit of offset, in radians.
   constexpr F32 TurnPerUnit = 10.0f * 3.1415926535f / 180.0f;
}

void CameraShake::init()
{
   timeOffset.x = 0.0f;
   // The phases are in seconds: update adds them to elapsedTime before multiplying by frequency.
   timeOffset.y = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
   timeOffset.z = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
}

void CameraShake::fadeAmplitude()
{
   F32 t = elapsedTime / duration;
   // A zero duration makes t infinite or NaN; both count as the end of the fade.
   if (t > 1.0f || std::isnan(t))
      t = 1.0f;
   // With falloff 10 the amplitude is whole at t = 0, 1/36 at t = 0.5 (d = 6) and 1/121 at the
   // end.
   const F32 d = falloff * t + 1.0f;
   const F32 k = 1.0f / (d * d);
   amplitude = startAmplitude * k;
}

void CameraShake::update(F32 dt)
{
   elapsedTime += dt;
   fadeAmplitude();

   Point3F offset;
   for (S32 axis = 0; axis < 3; axis++)
      offset[axis] =
         F32(std::sin((timeOffset[axis] + elapsedTime) * TwoPi * frequency[axis])) * amplitude[axis];

   transform.set(offset * TurnPerUnit);
   transform.setPosition(offset);
}

void CameraFXManager::addFX(CameraFX* effect)
{
   mEffects.push_front(effect);
}

void CameraFXManager::update(F32 dt)
{
   // The product is rebuilt from the identity, so a finished effect leaves no trace in it.
   mTransform.identity();
   for (auto it = mEffects.begin(); it != mEffects.end();)
   {
      CameraFX* effect = *it;
      effect->update(dt);
      mTransform.mul(effect->transform);
      if (effect->elapsedTime >= effect->duration)
      {
         delete effect;
         // erase gives the next element, so this branch does not step the iterator itself.
         it = mEffects.erase(it);
      }
      else
         ++it;
   }
}

void CameraFXManager::clear()
{
   for (CameraFX* effect : mEffects)
      delete effect;
   mEffects.clear();
}

CameraFXManager& getCameraFXManager()
{
   static CameraFXManager manager;
   return manager;
}
