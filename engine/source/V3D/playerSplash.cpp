// Player splashes on clients: falling into water, the bubbles after it, splash particles along the surface,
// and the bubbling and breathing sounds under water.
#include "V3D/player.h"

#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

namespace
{
   const Point3F Up(0.0f, 0.0f, 1.0f);

   /// Keeps a looping source of the profile playing at the transform; made on first use.
   void keepPlaying(SimObjectPtr<SFXSource>& source, SFXProfile* profile, const MatrixF& at)
   {
      SFXSystem* system = SFXSystem::getSingleton();
      // A source is tied to its profile, so a changed profile means dropping the old source and
      // making a new one below.
      if (source && source->getProfile() != profile)
      {
         source->deleteObject();
         source = nullptr;
      }
      if (!source && profile && system)
         source = system->createSource(profile, &at);
      // There is no source when the profile is null or no sound system runs.
      if (!source)
         return;
      source->setTransform(at);
      // This is called repeatedly while the sound should last, so play is issued only when the
      // source is not already playing.
      if (source->getLastStatus() != SFXStatusPlaying)
         source->play();
   }

   void stop(SFXSource* source)
   {
      // A null source is accepted, so callers can stop a sound that was not started.
      if (source && source->getLastStatus() == SFXStatusPlaying)
         source->stop();
   }
}

// Only the step from air into water counts: the last position must be dry and the present one wet.
void Player::checkSplash()
{
   const PlayerData* data = getPlayerData();
   const F32 speed = mVelocity.len();
   if (!data || speed < data->splashVelocity || isMounted())
      return;
   const Point3F pos = getPosition();
   if (pos == mLastPos || !pointInWater(pos) || pointInWater(mLastPos))
      return;
   Point3F direction = mVelocity;
   direction.normalize();
   // The dot product is 1 for a straight fall and 0 for level movement. A splashAngle of 45 sets
   // the limit at 0.125.
   if (mDot(direction, Point3F(0.0f, 0.0f, -1.0f)) < data->splashAngle / 360.0f)
      return;
   Container* container = getContainer();
   RayInfo hit;
   // The ray from the dry point to the wet one finds where the surface was crossed, and the splash
   // is placed there.
   if (container && container->castRay(mLastPos, pos, WaterObjectType, &hit))
   {
      createSplash(hit.point, speed);
      // Setting the time to zero starts the bubbles, which emitSplashParticles keeps up until
      // bubbleEmitTime has passed.
      mBubbleEmitterTime = 0.0f;
   }
}

// The datablock is used unchecked; checkSplash has already returned if there is none.
void Player::createSplash(const Point3F& point, F32 speed)
{
   PlayerData* data = getPlayerData();
   // The hardest threshold is tested first. With limits of 10 and 20, a speed of 15 picks the
   // medium sound.
   const PlayerData::Sound sound = speed >= data->hardSplashSoundVelocity     ? PlayerData::ImpactWaterHard
                                   : speed >= data->mediumSplashSoundVelocity ? PlayerData::ImpactWaterMedium
                                                                              : PlayerData::ImpactWaterEasy;
   if (SFXSystem* system = SFXSystem::getSingleton(); system && data->sound[sound])
      system->playOnce(data->sound[sound], &getTransform());

   // The sound above does not depend on a splash datablock; only the visible effect does.
   if (!data->splash)
      return;
   auto* splash = new Splash;
   splash->setDataBlock(data->splash);
   MatrixF at = getTransform();
   at.setPosition(point);
   splash->setTransform(at);
   splash->setInitialState(point, Up, 1.0f);
   // A splash that fails to register still belongs to this method and must be deleted here.
   if (!splash->registerObject())
      delete splash;
}

void Player::emitSplashParticles(F32 dt)
{
   const PlayerData* data = getPlayerData();
   if (!data)
      return;
   const Point3F pos = getPosition();
   mBubbleEmitterTime += dt;
   // Bubbles trail along the character's path, unlike the surface particles below; dt is in
   // seconds and the emitter takes milliseconds.
   if (mBubbleEmitterTime < data->bubbleEmitTime && mSplashEmitter[2])
      mSplashEmitter[2]->emitAlong(mLastPos, pos, Up, mVelocity, U32(dt * 1000.0f));

   // Out of water, or with the surface above the top of the box, there is no waterline to mark.
   if (!getCurrentWaterObject() || mLiquidHeight > mWorldBox.maxExtents.z)
   {
      // Keeping the start point current stops the next surface trail from stretching back to an
      // old place.
      mLastWaterPos = mLastPos;
      return;
   }
   const Point3F surface(pos.x, pos.y, mLiquidHeight);
   F32 speed = mVelocity.len();
   if (speed < data->splashVelEpsilon)
      speed = 0.0f;
   // A swimmer at rest still stirs the surface, as if moving at 2; anyone else at rest yields zero
   // milliseconds.
   const F32 factor = mSwimming && speed == 0.0f ? 2.0f : speed;
   // Faster movement emits more by stretching the time: dt 0.25, factor 4 and splashFreqMod 50
   // give 50 ms.
   const U32 ms = U32(dt * factor * data->splashFreqMod);
   for (U32 i = 0; i < 2; i++)
      if (mSplashEmitter[i])
         mSplashEmitter[i]->emitAlong(mLastWaterPos, surface, Up, mVelocity, ms);
   mLastWaterPos = surface;
}

void Player::updateWaterSounds()
{
   const PlayerData* data = getPlayerData();
   // Both loops need a living character that is completely under water.
   if (!data || mWaterCoverage < 1.0f || mDamageState != Enabled)
   {
      stop(mMoveBubbleSound);
      stop(mWaterBreathSound);
      return;
   }
   const MatrixF& at = getTransform();
   if (mVelocity.len() > 1.0f)
      keepPlaying(mMoveBubbleSound, data->sound[PlayerData::MovingBubbles], at);
   else
      stop(mMoveBubbleSound);
   // Breathing goes on whether or not the character moves.
   keepPlaying(mWaterBreathSound, data->sound[PlayerData::WaterBreath], at);
}
