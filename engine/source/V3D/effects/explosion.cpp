// Explosion: the client object that waits out its delay, explodes (debris, sub-explosions, shape
// animation, sound, particle burst, trailing emitters), lights the scene with a fading light and shakes a
// nearby camera, then deletes itself when its life is over.
#include "V3D/effects/explosion.h"

#include "V3D/clientWorld.h"
#include "V3D/debris.h"
#include "V3D/effects/cameraFXMgr.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

// Plays one explosion from registration to self-deletion. onAdd draws the delay and lifetime,
// shifts the position, shakes the camera and, without a delay, calls explode at once; otherwise
// processTick calls it when the delay has passed. explode starts the one-time effects and fills
// the emitter slots that advanceTime then feeds, while submitLights derives the light from the
// same mCurrMS and mEndingMS that processTick works with. The datablock, initial state and nesting
// depth have to be set before registerObject, because onAdd may already use them.
IMPLEMENT_CONOBJECT(Explosion);

MRandomLCG& Explosion::getRandom()
{
   static MRandomLCG generator(S32(0xDEADBEEF));
   return generator;
}

namespace
{
   /// a + the next integer modulo (b - a + 1), unsigned as the variances are never negative here.
   S32 randI(S32 a, S32 b)
   {
      // With a = -50 and b = 50 the modulus is 101, giving -50 to 50 with both ends included; a
      // zero variance gives modulus 1 and so 0, but still uses up a draw.
      return a + S32(Explosion::getRandom().randI() % U32(b - a + 1));
   }
   F32 randF() { return Explosion::getRandom().randF(); }

   const char* nameOf(const SimObject* object)
   {
      return object && object->getName() ? object->getName() : "";
   }
}

Explosion::Explosion()
{
   mTypeMask |= ExplosionObjectType | LightObjectType;
   // A full turn in radians. This takes a draw from the shared generator on construction, even if
   // the explosion is never registered.
   mRandomAngle = randF() * 3.1415927f * 2.0f;
   mLight = LightManager::createLightInfo();
}

Explosion::~Explosion()
{
   delete mShapeInstance;
   delete mLight;
}

void Explosion::initPersistFields()
{
   Parent::initPersistFields();
}

bool Explosion::onNewDataBlock(GameBaseData* dataBlock)
{
   mExplosionData = dynamic_cast<ExplosionData*>(dataBlock);
   if (!mExplosionData || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

ParticleEmitter* Explosion::getEmitter(S32 index) const
{
   return mEmitterList[index].getObject();
}

ParticleEmitter* Explosion::getMainEmitter() const
{
   return mMainEmitter.getObject();
}

void Explosion::setInitialState(const Point3F& point, const Point3F& normal, F32 fade)
{
   setPosition(point);
   // Keeps the point as given; placeOffset later moves only the object's transform.
   mInitialPosition = point;
   mInitialNormal = normal;
   mFade = fade;
}

bool Explosion::onAdd()
{
   GameConnection* server = GameConnection::getConnectionToServer();
   // Parent::onAdd comes last in the test, so a refusal for lack of a connection or datablock
   // happens before the parent has done anything.
   if (!server || !dynamic_cast<ExplosionData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   const ExplosionData* data = mExplosionData;

   // The two draws in this order, so that a run can be replayed from the generator's seed.
   mDelayMS = U32(data->delayMS + randI(-data->delayVariance, data->delayVariance));
   // The datablock's onAdd lowers a variance above the lifetime, which keeps this subtraction from
   // going below 0: 1000 with variance 200 gives 800 to 1200. mCurrMS counts from the start of the
   // delay, so this time includes the delay.
   mEndingMS = U32(data->lifetimeMS + randI(-data->lifetimeVariance, data->lifetimeVariance));

   // The shift comes first, so that the camera shake measures its distance from the final
   // position.
   if (mFabs(data->offset) > 0.001f)
      placeOffset();
   if (data->shakeCamera)
      shakeNearbyCamera();

   // A zero delay goes off here instead of waiting for the first tick.
   if (mDelayMS == 0 && !explode())
      return false;

   ClientWorld::enter(this);
   server->addObject(this);

   if (data->lightStartRadius != 0.0f || data->lightEndRadius != 0.0f)
   {
      mLight->type = LightInfo::Point;
      mLight->range.set(data->lightStartRadius, data->lightStartRadius, data->lightStartRadius);
      mLight->color = data->lightStartColor;
   }
   return true;
}

void Explosion::placeOffset()
{
   const MatrixF orient = MathUtils::createOrientFromDir(mInitialNormal);
   // Separate statements fix the order of the three draws, which C++ leaves open between function
   // arguments.
   const F32 r1 = randF();
   const F32 r2 = randF();
   const F32 r3 = randF();
   Point3F shift(2.0f * r1 - 1.0f, r2, 2.0f * r3 - 1.0f);
   // y is drawn from 0 to 1 while x and z span -1 to 1; normalizing before the multiplication
   // makes offset the length of the shift.
   shift.normalize();
   shift *= mExplosionData->offset;
   Point3F turned;
   orient.mulV(shift, &turned);

   MatrixF moved = getTransform();
   moved.setPosition(getPosition() + turned);
   setTransform(moved);
}

void Explosion::shakeNearbyCamera()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   ShapeBase* control = connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
   if (!control)
      return;
   // A control object seen through another's eye (a turret, a vehicle's seat) is not shaken.
   for (GameBase* link = control->getControlObject(); link; link = link->getControlObject())
   {
      const ShapeBase* shape = dynamic_cast<ShapeBase*>(link);
      if (shape && shape->getShapeData() && shape->getShapeData()->useEyePoint)
         return;
      // The chain may lead back to the control object; that link is still tested, then the walk
      // ends.
      if (link == control)
         break;
   }

   const ExplosionData* data = mExplosionData;
   const F32 dist = (control->getPosition() - getPosition()).len();
   // The negated test also turns away a NaN distance, and a radius of 0 never passes it, which
   // keeps the division below defined.
   if (!(dist < data->camShakeRadius))
      return;
   // The amplitude is full at the centre, 1/36 at half the radius (d = 6) and close to 1/121 at
   // the edge.
   const F32 d = 1.0f + 10.0f * dist / data->camShakeRadius;
   auto* shake = new CameraShake;
   shake->setDuration(data->camShakeDuration);
   shake->setFrequency(data->camShakeFreq);
   shake->setAmplitude(data->camShakeAmp * (1.0f / (d * d)));
   shake->setFalloff(data->camShakeFalloff);
   shake->init();
   // The manager owns the shake from here on and deletes it when its duration is over.
   getCameraFXManager().addFX(shake);
}

void Explosion::processTick(const Move*)
{
   mCurrMS += ProcessList::TickMs;
   if (mCurrMS >= mEndingMS)
   {
      deleteObject();
      return;
   }
   // mActive keeps this to one call, also after explode has set mCurrMS back to 0.
   if (mCurrMS > mDelayMS && !mActive)
      explode();
}

bool Explosion::explode()
{
   // Set before the connection test, so a failed attempt is not repeated on later ticks.
   mActive = true;
   if (!GameConnection::getConnectionToServer())
      return false;
   ExplosionData* data = mExplosionData;

   launchDebris(mInitialNormal);
   spawnSubExplosions();

   if (data->shape.isValid() && data->explosionAnimation != -1)
   {
      mShapeInstance = new TSShapeInstance(data->shape, true);
      mAnimThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mAnimThread, data->explosionAnimation, 0.0f);
      mAnimThread->setTimeScale(data->playSpeed);
      // The explosion now lives for exactly one play of the animation.
      mCurrMS = 0;
      // Seconds to milliseconds: an animation of 1.5 s gives 1500, replacing the random lifetime
      // drawn in onAdd.
      mEndingMS = U32(mAnimThread->getScaledDuration() * 1000.0f);
      mObjScale.convolve(data->explosionScale);
      mObjBox = data->shape->bounds;
      resetWorldBox();
   }

   if (data->soundProfile)
      if (SFXSystem* sound = SFXSystem::getSingleton())
         sound->playOnce(data->soundProfile, &getTransform());

   if (data->particleEmitter)
   {
      auto* emitter = new ParticleEmitter;
      emitter->setDataBlock(data->particleEmitter);
      if (emitter->registerObject())
      {
         mMainEmitter = emitter;
         // Density 10 with fade 0.5 passes 5; a fraction is cut off.
         emitter->emitParticles(getPosition(), mInitialNormal, data->particleRadius, Point3F(0.0f, 0.0f, 0.0f),
                                S32(F32(data->particleDensity) * mFade));
      }
      else
         delete emitter;
   }

   for (S32 i = 0; i < ExplosionData::EC_NUM_EMITTERS; i++)
      if (data->emitterList[i])
         mEmitterList[i] = ParticleEmitter::createRegistered(data->emitterList[i], data);
   return true;
}

void Explosion::launchDebris(const Point3F& axis)
{
   const ExplosionData* data = mExplosionData;
   if (!data->debris || !GameConnection::getConnectionToServer())
      return;

   const Point3F launchPoint = getPosition() + Point3F(0.0f, 0.0f, 0.5f);
   // A variance above debrisNum can make count negative, and the loop then launches nothing: 2
   // with variance 5 gives -3 to 7.
   const S32 count = data->debrisNum + randI(-data->debrisNumVariance, data->debrisNumVariance);
   for (S32 i = 0; i < count; i++)
   {
      const Point3F direction = MathUtils::randomDir(axis, data->debrisThetaMin, data->debrisThetaMax,
                                                     data->debrisPhiMin, data->debrisPhiMax);
      const F32 speed = data->debrisVelocity + data->debrisVelocityVariance * (2.0f * randF() - 1.0f);
      auto* piece = new Debris;
      piece->setDataBlock(data->debris);
      piece->setTransform(getTransform());
      piece->init(launchPoint, direction * speed);
      if (!piece->registerObject())
      {
         Con::warnf("Could not register debris for class: %s", nameOf(data));
         delete piece;
      }
   }
}

void Explosion::spawnSubExplosions()
{
   if (!GameConnection::getConnectionToServer())
      return;
   for (ExplosionData* sub : mExplosionData->explosionList)
   {
      if (!sub)
         continue;
      // Depth 4 is the deepest that runs. The warning comes only when such an explosion has a
      // sub-explosion to start, and the return skips the rest, which would nest just as deep.
      if (mNesting >= MaxNesting)
      {
         Con::warnf("Explosion(%s): sub-explosions nested deeper than %u are not started", nameOf(mExplosionData),
                    MaxNesting);
         return;
      }
      auto* explosion = new Explosion;
      explosion->setDataBlock(sub);
      explosion->setTransform(getTransform());
      explosion->setInitialState(getPosition(), mInitialNormal, 1.0f);
      // State and nesting go in before registerObject: a sub-explosion without delay explodes
      // inside that call and reads both. The growing depth is what ends the recursion of a cycle.
      explosion->setNesting(mNesting + 1);
      if (!explosion->registerObject())
         delete explosion;
   }
}

void Explosion::advanceTime(F32 dt)
{
   if (dt == 0.0f || !GameConnection::getConnectionToServer())
      return;
   const Point3F at = getPosition();
   const U32 ms = U32(dt * 1000.0f);
   // The slots are empty until explode fills them, so nothing trails during the delay.
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
      if (ParticleEmitter* live = emitter.getObject())
         live->emitParticles(at, at, mInitialNormal, Point3F(0.0f, 0.0f, 0.0f), ms);
   if (mShapeInstance)
      mShapeInstance->advanceTime(dt, mAnimThread);
}

void Explosion::submitLights(LightManager* manager, bool staticLightsOnly)
{
   const ExplosionData* data = mExplosionData;
   // Without a radius the datablock has no light: nothing is added to the scene.
   if (staticLightsOnly || !data || (data->lightStartRadius == 0.0f && data->lightEndRadius == 0.0f))
      return;

   // At 250 of 1000 ms t is 0.25, so a radius going from 10 to 2 is 8. A zero lifetime counts as
   // finished, which avoids a division by zero.
   const F32 t = mEndingMS ? F32(mCurrMS) / F32(mEndingMS) : 1.0f;
   const auto lerp = [t](F32 from, F32 to) { return from + (to - from) * t; };
   mLight->setPosition(getPosition() + mInitialNormal * data->lightNormalOffset);
   const F32 radius = lerp(data->lightStartRadius, data->lightEndRadius);
   mLight->range.set(radius, radius, radius);
   mLight->color.red = lerp(data->lightStartColor.red, data->lightEndColor.red);
   mLight->color.green = lerp(data->lightStartColor.green, data->lightEndColor.green);
   mLight->color.blue = lerp(data->lightStartColor.blue, data->lightEndColor.blue);
   mLight->color.alpha = lerp(data->lightStartColor.alpha, data->lightEndColor.alpha);
   mLight->brightness = lerp(data->lightStartBrightness, data->lightEndBrightness);
   manager->registerGlobalLight(mLight, this);
}

void Explosion::onRemove()
{
   // The emitters are let go rather than deleted, so particles already in the air can finish; the
   // references are cleared at once.
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
   {
      if (ParticleEmitter* live = emitter.getObject())
         live->deleteWhenEmpty();
      emitter = nullptr;
   }
   if (ParticleEmitter* live = mMainEmitter.getObject())
      live->deleteWhenEmpty();
   mMainEmitter = nullptr;

   if (getSceneManager())
      getSceneManager()->removeObjectFromScene(this);
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}
