// Splash: the client effect's life (emitters, the explosion it sets off, its rings started at the
// ejection frequency, coloured by their age, thrown out and pulled down) and its removal.
#include "V3D/effects/splash.h"

#include "V3D/clientWorld.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "math/mAngAxis.h"
#include "math/mConstants.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneGraph.h"

#include <cmath>

IMPLEMENT_CO_NETOBJECT_V1(Splash);

MRandomLCG& Splash::getRandom()
{
   static MRandomLCG generator(S32(0xDEADBEEF));
   return generator;
}

namespace
{
   /// value + (r mod (2 variance + 1)) - variance, unsigned as the time it gives.
   U32 withVariance(S32 value, S32 variance)
   {
      const U32 r = Splash::getRandom().randI();
      return U32(value) + r % (2u * U32(variance) + 1u) - U32(variance);
   }
}

Splash::Splash() = default;

void Splash::initPersistFields()
{
   Parent::initPersistFields();
}

bool Splash::onNewDataBlock(GameBaseData* dataBlock)
{
   mSplashData = dynamic_cast<SplashData*>(dataBlock);
   if (!mSplashData || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

ParticleEmitter* Splash::getEmitter(S32 index) const
{
   return mEmitterList[index].getObject();
}

void Splash::setInitialState(const Point3F& point, const Point3F& normal, F32 fade)
{
   mInitialPosition = point;
   mInitialNormal = normal;
   mFade = fade;
   mFog = 0.0f;
}

bool Splash::onAdd()
{
   GameConnection* server = GameConnection::getConnectionToServer();
   if (!server || !dynamic_cast<SplashData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   const SplashData* data = mSplashData;

   mDelayMS = S32(withVariance(data->delayMS, data->delayVariance));
   mEndingMS = withVariance(data->lifetimeMS, data->lifetimeVariance);

   mVelocity = data->velocity;
   mHeight = data->height;
   // Without a positive frequency no ring is made (SplashData warned when it was added).
   mTimeSinceLastRing = data->ejectionFreq > 0.0f ? 1.0f / data->ejectionFreq : 0.0f;

   for (S32 i = 0; i < SplashData::NUM_EMITTERS; i++)
      if (data->emitterList[i])
         mEmitterList[i] = ParticleEmitter::createRegistered(data->emitterList[i], data);

   spawnExplosion();

   mObjBox = Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   resetWorldBox();
   ClientWorld::enter(this);
   server->addObject(this);
   return true;
}

void Splash::spawnExplosion()
{
   if (!mSplashData->explosion)
      return;
   auto* explosion = new Explosion;
   explosion->setDataBlock(mSplashData->explosion);
   MatrixF placed = getTransform();
   placed.setPosition(mInitialPosition);
   explosion->setTransform(placed);
   explosion->setInitialState(mInitialPosition, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   if (!explosion->registerObject())
      delete explosion;
}

void Splash::processTick(const Move*)
{
   mCurrMS += ProcessList::TickMs;
   if (isGhost())
   {
      if (mCurrMS >= mEndingMS)
         mDead = true;
      return;
   }
   if (mCurrMS >= mEndingMS)
      mDead = true;
   if (F32(mCurrMS) >= F32(mEndingMS) + mSplashData->ringLifetime * 1000.0f)
      deleteObject();
}

void Splash::advanceTime(F32 dt)
{
   if (dt == 0.0f)
      return;
   const SplashData* data = mSplashData;

   mElapsedTime += dt;
   updateColor();

   mVelocity += data->acceleration * dt;
   mRadius += mVelocity * dt;

   const U32 ms = U32(dt * 1000.0f);
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
      if (ParticleEmitter* live = emitter.getObject())
         live->emitParticles(mInitialPosition, mInitialPosition, mInitialNormal, Point3F(0.0f, 0.0f, 0.0f), ms);

   updateRings(dt);
   if (!mDead)
      emitRings(dt);
}

void Splash::updateColor()
{
   const SplashData* data = mSplashData;
   for (SplashRing& ring : mRingList)
   {
      const F32 t = ring.elapsedTime / ring.lifetime;
      for (S32 i = 1; i < SplashData::NUM_TIME_KEYS; i++)
      {
         if (t > data->times[i])
            continue;
         // Two keys at one time would divide by nothing: the later key holds.
         const F32 span = data->times[i] - data->times[i - 1];
         const F32 k = span != 0.0f ? (t - data->times[i - 1]) / span : 1.0f;
         ring.color.interpolate(data->colors[i - 1], data->colors[i], k);
         break;
      }
   }
}

void Splash::updateRings(F32 dt)
{
   for (auto it = mRingList.begin(); it != mRingList.end();)
   {
      it->elapsedTime += dt;
      if (it->lifetime > it->elapsedTime)
      {
         updateRing(*it, dt);
         ++it;
      }
      else
         it = mRingList.erase(it);
   }
}

void Splash::emitRings(F32 dt)
{
   const F32 freq = mSplashData->ejectionFreq;
   if (!(freq > 0.0f))
      return;
   mTimeSinceLastRing += dt;
   const S32 count = S32(mTimeSinceLastRing * freq);
   mTimeSinceLastRing -= F32(count) / freq;

   // Each ring of the step is as old as the part of the step since it started.
   for (S32 i = count - 1; i >= 0; i--)
   {
      const F32 t = (F32(i) / F32(count)) * dt + mTimeSinceLastRing;
      SplashRing ring = createRing();
      updateRing(ring, t);
      mRingList.push_back(std::move(ring));
   }
}

SplashRing Splash::createRing()
{
   const SplashData* data = mSplashData;
   const Point3F axisx(-1.0f, 0.0f, 0.0f);
   const Point3F up(0.0f, 0.0f, 1.0f);
   const S32 count = data->numSegments + 1;

   MatrixF tilt;
   AngAxisF(axisx, mDegToRad(data->ejectionAngle)).setMatrix(&tilt);
   Point3F tilted;
   tilt.mulP(up, &tilted);

   SplashRing ring;
   ring.points.resize(size_t(getMax(count, 0)));
   for (S32 j = 0; j < count; j++)
   {
      const F32 u = F32(j) / F32(count);
      MatrixF spin;
      AngAxisF(up, u * M_2PI_F).setMatrix(&spin);
      Point3F pointAxis;
      spin.mulP(tilted, &pointAxis);
      Point3F offset;
      spin.mulV(axisx, &offset);

      SplashRingPoint& point = ring.points[size_t(j)];
      point.position = mInitialPosition + offset * data->startRadius;
      point.velocity = pointAxis * data->velocity;
   }
   ring.color = data->colors[0];
   ring.lifetime = data->ringLifetime;
   ring.elapsedTime = 0.0f;
   ring.v = F32(std::fmod(mElapsedTime, 1.0)) * data->texFactor;
   return ring;
}

void Splash::updateRing(SplashRing& ring, F32 dt)
{
   const F32 acceleration = mSplashData->acceleration;
   for (SplashRingPoint& point : ring.points)
   {
      if (mDead)
      {
         Point3F outward = point.velocity;
         outward.normalize();
         point.velocity += outward * acceleration * dt;
      }
      point.velocity += Point3F(0.0f, 0.0f, Gravity) * dt;
      point.position += point.velocity * dt;
   }
}

void Splash::onRemove()
{
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
   {
      if (ParticleEmitter* live = emitter.getObject())
         live->deleteWhenEmpty();
      emitter = nullptr;
   }
   mRingList.clear();
   if (getSceneManager())
      getSceneManager()->removeObjectFromScene(this);
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

U32 Splash::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & InitialUpdateMask))
   {
      stream->write(mInitialPosition.x);
      stream->write(mInitialPosition.y);
      stream->write(mInitialPosition.z);
   }
   return retMask;
}

void Splash::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      Point3F position;
      stream->read(&position.x);
      stream->read(&position.y);
      stream->read(&position.z);
      setPosition(position);
   }
}
