// Projectile's flight: fields, adding with its shooter, the tick that moves, casts, bounces, pierces and
// explodes, and on clients the trails, interpolation, fade, sound, light and drawing.
#include "V3D/projectile.h"

#include "V3D/decal/decalManager.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simObjectIdText.h"
#include "gfx/gfxDevice.h"
#include "math/mathTypes.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cstdio>

// Moves a projectile one tick at a time along a ray and turns what the ray hits into a bounce or
// an explosion. The server takes position and velocity from the initial fields, calls the
// datablock's script methods and decides on deletion; clients add the shape, particles, sound and
// light. Between ticks interpolateTick places the drawn shape from mLastPos and mCurrDeltaBase,
// which processTick leaves behind. Once explode has set mHasExploded, movement, particles, fading
// and drawing all stop.
IMPLEMENT_CO_NETOBJECT_V1(Projectile);

namespace
{
   constexpr U32 StaticWorldMask = StaticObjectType | TerrainObjectType | InteriorObjectType;
   constexpr F32 BounceOffset = 0.05f;
   // The square of 0.01, compared with squared components so that the sign does not matter.
   constexpr F32 MinDirectionSq = 0.0001f;

   /// -v normalised, or up when v is (nearly) zero.
   Point3F emissionAxis(const Point3F& v)
   {
      // Tests each axis by itself before normalising, as a zero vector has no direction. A
      // velocity of (0, 0, 0.005) squares to 0.000025 and gives up, while (0, 0, 0.02) squares to
      // 0.0004 and gives (0, 0, -1).
      Point3F axis = -v;
      if (axis.x * axis.x <= MinDirectionSq && axis.y * axis.y <= MinDirectionSq && axis.z * axis.z <= MinDirectionSq)
         return Point3F(0.0f, 0.0f, 1.0f);
      axis.normalize();
      return axis;
   }

   // Returns the caller's buffer so that it can stand directly in an argument list; two points in
   // one call need two buffers. (1.5, 0, -2) becomes "1.5 0 -2".
   const char* formatPoint(char* buffer, size_t size, const Point3F& p)
   {
      std::snprintf(buffer, size, "%g %g %g", p.x, p.y, p.z);
      return buffer;
   }
} // namespace

Projectile::Projectile()
{
   mTypeMask |= ProjectileObjectType | LightObjectType;
   mLight = LightManager::createLightInfo();
   mLight->type = LightInfo::Point;
   // mLightState only borrows the light; the projectile owns it and deletes it in the destructor.
   mLightState.lightInfo = mLight;
}

Projectile::~Projectile()
{
   delete mProjectileShape;
   delete mLight;
   // Covers a sound that onRemove has not already deleted; onRemove sets the pointer to null, so
   // nothing is deleted twice.
   if (mSound)
      mSound->deleteObject();
}

void Projectile::initPersistFields()
{
   addGroup("Physics");
   // The initial values are read once, in the server's onAdd, so they have to be set before the
   // object is registered. The same goes for the source's id, which is turned into an object
   // there.
   addField("initialPosition", TypePoint3F, Offset(mInitialPosition, Projectile));
   addField("initialVelocity", TypePoint3F, Offset(mInitialVelocity, Projectile));
   endGroup("Physics");
   addGroup("Source");
   addField("sourceObject", TypeS32, Offset(mSourceObjectId, Projectile));
   addField("sourceSlot", TypeS32, Offset(mSourceObjectSlot, Projectile));
   endGroup("Source");
   addGroup("Flags");
   addField("isArmorPiercing", TypeBool, Offset(mIsArmorPiercing, Projectile));
   endGroup("Flags");
   Parent::initPersistFields();
}

ShapeBase* Projectile::getSourceObject() const
{
   return mSourceObject;
}

ParticleEmitter* Projectile::getEmitter(S32 which) const
{
   // 0 selects the emitter used in air, and any other number the one used in water.
   return which == 0 ? mParticleEmitter.getObject() : mParticleWaterEmitter.getObject();
}

bool Projectile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   ProjectileData* data = getProjectileData();
   if (!data)
      return false;

   // Shape and emitters are made on clients only. The server instead finds the shooter and starts
   // the flight from the initial fields.
   if (isClientObject())
   {
      if (data->shape.isValid())
      {
         mProjectileShape = new TSShapeInstance(data->shape, true);
         // Without an activate sequence there is no thread, and advanceTime then never starts the
         // maintain sequence either.
         if (data->activateSeq != -1)
         {
            mActivateThread = mProjectileShape->addThread();
            mActivateThread->setTimeScale(1.0f);
            mProjectileShape->setSequence(mActivateThread, data->activateSeq, 0.0f);
         }
      }
      // Two parallel arrays: entry i of one is the datablock for the pointer in entry i of the
      // other, so their order must match.
      ParticleEmitterData* emitters[] = {data->particleEmitter, data->particleWaterEmitter};
      SimObjectPtr<ParticleEmitter>* slots[] = {&mParticleEmitter, &mParticleWaterEmitter};
      for (S32 i = 0; i < 2; i++)
      {
         if (!emitters[i])
            continue;
         auto* emitter = new ParticleEmitter;
         emitter->setDataBlock(emitters[i]);
         if (!emitter->registerObject())
         {
            Con::warnf("Could not register particle emitter for particle of class: %s",
                       data->getName() ? data->getName() : "");
            // An emitter that failed to register still belongs to this code. Its slot stays null,
            // which emitParticles allows for.
            delete emitter;
            continue;
         }
         *slots[i] = emitter;
      }
   }
   else
   {
      ShapeBase* source = nullptr;
      if (!Sim::findObject(SimObjectId(mSourceObjectId), source))
         source = nullptr;
      mSourceObject = source;
      mCurrTick = 0;
      // -1 means no shooter and passes silently. Any other id that finds no object is reported,
      // but the projectile is still added and flies without a source.
      if (!source && mSourceObjectId != -1)
      {
         Con::errorf("Projectile::onAdd: mSourceObjectId is invalid");
         mSourceObject = nullptr;
      }
      mCurrPosition = mInitialPosition;
      mCurrVelocity = mInitialVelocity;
      mLastPos = mCurrPosition;
      MatrixF at(true);
      at.setPosition(mCurrPosition);
      setTransform(at);
   }
   // Orders the ticks so that the shooter has moved before its projectile does.
   if (mSourceObject)
      processAfter(mSourceObject);

   // A projectile without a shape gets an empty box; its hits come from the ray in processTick,
   // not from this box. The world box is renewed before the object enters the scene.
   if (data->shape.isValid())
      mObjBox = data->shape->bounds;
   else
      mObjBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   resetWorldBox();
   addToScene();
   return true;
}

void Projectile::onRemove()
{
   // The emitters are told to delete themselves once empty, so particles already in the air can
   // finish after the projectile is gone. Dropping the pointers ends this object's part in them.
   for (SimObjectPtr<ParticleEmitter>* emitter : {&mParticleEmitter, &mParticleWaterEmitter})
   {
      if (*emitter)
         (*emitter)->deleteWhenEmpty();
      *emitter = nullptr;
   }
   if (mSound)
   {
      mSound->deleteObject();
      mSound = nullptr;
   }
   removeFromScene();
   Parent::onRemove();
}

bool Projectile::onNewDataBlock(GameBaseData* dataBlock)
{
   // A datablock of another class is refused before the parent sees it.
   ProjectileData* data = dynamic_cast<ProjectileData*>(dataBlock);
   if (!data || !Parent::onNewDataBlock(dataBlock))
      return false;
   if (isClientObject() && data->sound)
   {
      // The old source is deleted before a new one is made, and the pointer is cleared in between
      // because there may be no sound system to replace it.
      if (mSound)
         mSound->deleteObject();
      mSound = nullptr;
      if (SFXSystem* sfx = SFXSystem::getSingleton())
         mSound = sfx->createSource(data->sound);
   }
   return true;
}

void Projectile::processTick(const Move* move)
{
   Parent::processTick(move);
   ProjectileData* data = getProjectileData();
   if (!data)
      return;

   // Counted before the tests below, so the first tick already sees 1.
   mCurrTick++;
   // The shooter is exempt from the hit test only while it is remembered. After the timeout its
   // collision is no longer switched off, and the projectile can hit it.
   if (mSourceObject && mCurrTick > SourceIdTimeoutTicks)
   {
      mSourceObject = nullptr;
      mSourceObjectId = 0;
   }
   // Only the server ends the flight by age; it leaves at once because the object must not be used
   // after deleteObject.
   if (isServerObject() && mCurrTick >= U32(data->lifetime))
   {
      deleteObject();
      return;
   }
   if (mHasExploded)
      return;

   const Point3F oldPosition = mCurrPosition;
   const Point3F oldVelocity = mCurrVelocity;
   // Gravity goes into the velocity first, and the position step then uses the changed velocity.
   if (data->isBallistic)
      mCurrVelocity.z -= data->gravityMod * Gravity * TickSec;
   Point3F newPosition = oldPosition + mCurrVelocity * TickSec;

   ShapeBase* source = mSourceObject;
   // The ray starts at the projectile, often close to the shooter, so both are taken out of the
   // collision test while it is cast. They have to be switched on again before the tick ends.
   if (source)
      source->disableCollision();
   disableCollision();

   RayInfo hit;
   Container* container = getContainer();
   if (container && container->castRay(oldPosition, newPosition, CollisionMask, &hit) && hit.object)
   {
      // Hits on anything other than the static world mark the bounce state for sending, whether
      // the projectile then explodes or bounces.
      if (isServerObject() && !(hit.object->getTypeMask() & StaticWorldMask))
         setMaskBits(BounceMask);

      // The comparison is strict: with an armingDelay of 5, a hit in tick 5 still counts as
      // unarmed and one in tick 6 explodes.
      if (U32(data->armingDelay) < mCurrTick)
      {
         MatrixF at(true);
         at.setPosition(hit.point);
         setTransform(at);
         mCurrPosition = hit.point;
         mCurrVelocity.set(0.0f, 0.0f, 0.0f);
         if (source)
            source->enableCollision();

         if (hit.object->getTypeMask() & PlayerObjectType)
         {
            if (mIsArmorPiercing)
            {
               // Starts beyond the hit and casts back towards it, against players only, to find
               // where the shot leaves the body. With a velocity of (100, 0, 0), a
               // pierceWidthOffset of 0.01 and a hit at (10, 0, 0), the start is (11, 0, 0); a
               // back face at x = 10.6 then gives the exit point. The velocity from before the
               // tick is used, because the current one has just been set to zero.
               mPierceStart = hit.point + oldVelocity * data->pierceWidthOffset;
               RayInfo exit;
               if (container->castRay(mPierceStart, hit.point, PlayerObjectType, &exit))
               {
                  Con::errorf("Projectile hit Player 'Pierce'");
                  mPierceVelocity = oldVelocity;
                  onPierce(exit.point, oldVelocity);
               }
               else
                  Con::errorf("Projectile hit Player 'NoPierce'");
            }
            // Has to be set before explode, which reads it on clients to choose the player
            // explosion.
            mExplosionType = 1;
         }
         const S32 element = hit.face;
         // The collision callback comes first, so script sees onCollision before onExplode.
         onCollision(hit.point, hit.normal, hit.object, element);
         explode(hit.point, hit.normal, hit.object->getTypeMask());
      }
      else if (data->isBallistic)
      {
         // Mirrors the velocity at the surface, takes friction off the part along it and then
         // scales everything by the elasticity. With (10, 0, -4) on flat ground, the mirror gives
         // (10, 0, 4), a friction of 0.5 gives (5, 0, 4) and an elasticity of 0.5 gives (2.5, 0,
         // 2).
         const Point3F& n = hit.normal;
         Point3F v = mCurrVelocity - n * (2.0f * mDot(mCurrVelocity, n));
         const Point3F tangent = v - n * mDot(v, n);
         v -= tangent * data->bounceFriction;
         v *= data->bounceElasticity;
         mCurrVelocity = v;
         // Ends the tick just off the surface, so the next ray does not begin on it; the rest of
         // this tick's path is dropped.
         newPosition = hit.point + n * BounceOffset;
      }
   }

   if (source)
      source->enableCollision();
   enableCollision();

   if (isClientObject())
   {
      emitParticles(oldPosition, newPosition, mCurrVelocity, ProcessList::TickMs);
      updateSound();
   }

   // Must be worked out before mCurrPosition is overwritten. The delta leads from the new position
   // back to the old one: moving from x = 10 to 12 stores 12 and -2, so interpolateTick gives 10
   // for a delta of 1 and 12 for 0.
   mLastPos = newPosition;
   mCurrDeltaBase = mCurrPosition - newPosition;
   mCurrPosition = newPosition;
   MatrixF at(true);
   at.setPosition(newPosition);
   setTransform(at);
}

bool Projectile::pointInWater(const Point3F& point)
{
   Container* container = getContainer();
   if (!container)
      return false;
   LiquidZoneQuery query;
   // The box has no width and stands one unit up from the point; any coverage above zero counts as
   // wet. Without a container the point counts as dry.
   query.box = Box3F(point, point + Point3F(0.0f, 0.0f, 1.0f));
   container->findObjects(query.box, WaterObjectType, GameBase::queryLiquidAndZones, &query);
   return query.waterCoverage > 0.0f;
}

void Projectile::emitParticles(const Point3F& from, const Point3F& to, const Point3F& velocity, U32 ms)
{
   if (mHasExploded)
      return;
   ProjectileData* data = getProjectileData();
   const Point3F axis = emissionAxis(velocity);
   // Testing both ends of the path sorts the tick into wholly wet, wholly dry or crossing the
   // surface, and only a crossing goes on to the splash.
   const bool fromWet = pointInWater(from);
   const bool toWet = pointInWater(to);
   ParticleEmitter* air = mParticleEmitter;
   ParticleEmitter* water = mParticleWaterEmitter;

   if (fromWet && toWet)
   {
      if (water)
         water->emitParticles(from, to, axis, velocity, ms);
      return;
   }
   if (!fromWet && !toWet)
   {
      if (air)
         air->emitParticles(from, to, axis, velocity, ms);
      return;
   }
   if (!data || !data->splash)
      return;
   RayInfo surface;
   Container* container = getContainer();
   // Cast from the dry end to the wet end in both directions of travel, so the ray always meets
   // the water from outside.
   const bool hit = fromWet ? container->castRay(to, from, WaterObjectType, &surface)
                            : container->castRay(from, to, WaterObjectType, &surface);
   if (!hit)
      return;

   auto* splash = new Splash;
   splash->setDataBlock(data->splash);
   MatrixF at = getTransform();
   at.setPosition(surface.point);
   splash->setTransform(at);
   splash->setInitialState(surface.point, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   // After a failed registration nothing else holds the splash, so it is deleted here.
   if (!splash->registerObject())
      delete splash;

   // Splits the path at the surface, so each emitter leaves its trail only on its own side of the
   // water.
   const Point3F& dryEnd = fromWet ? to : from;
   const Point3F& wetEnd = fromWet ? from : to;
   if (air)
      air->emitParticles(dryEnd, surface.point, axis, velocity, ms);
   if (water)
      water->emitParticles(surface.point, wetEnd, axis, velocity, ms);
}

void Projectile::onPierce(const Point3F& exitPoint, const Point3F& velocity)
{
   if (!isServerObject() || !mDataBlock)
      return;
   char exitText[96], velocityText[96];
   Con::executef5(mDataBlock, "onPierce", getIdString(), formatPoint(exitText, sizeof(exitText), exitPoint),
                  formatPoint(velocityText, sizeof(velocityText), velocity));
}

void Projectile::onCollision(const Point3F& hitPosition, const Point3F& hitNormal, SceneObject* hitObject,
                             S32 hitElement)
{
   if (!isServerObject() || !mDataBlock || !hitObject)
      return;
   // Two object ids go into the same call, and each gets a text holder of its own.
   const SimObjectIdText self(this), hit(hitObject);
   char fade[32], position[96], normal[96], element[16];
   std::snprintf(fade, sizeof(fade), "%g", mFadeValue);
   std::snprintf(element, sizeof(element), "%d", hitElement);
   Con::executef8(mDataBlock, "onCollision", self.text, hit.text, fade,
                  formatPoint(position, sizeof(position), hitPosition),
                  formatPoint(normal, sizeof(normal), hitNormal), element);
}

void Projectile::explode(const Point3F& position, const Point3F& normal, U32 collideType)
{
   if (mHasExploded)
      return;
   // Set before any callback, so a script that leads back here finds the work already done and
   // gets out at the top.
   mHasExploded = true;
   ProjectileData* data = getProjectileData();

   // The server keeps what describes the explosion and marks it for sending; the visible effects
   // further down belong to clients.
   if (isServerObject())
   {
      mExplosionPosition = position;
      mExplosionNormal = normal;
      mCollideHitType = collideType;
      if (mDataBlock)
      {
         char positionText[96], fade[32];
         std::snprintf(fade, sizeof(fade), "%g", mFadeValue);
         Con::executef5(mDataBlock, "onExplode", getIdString(),
                        formatPoint(positionText, sizeof(positionText), position), fade);
      }
      setMaskBits(ExplosionMask);
      // Deferred because processTick is usually still running and goes on using the object after
      // explode returns.
      deleteObjectLater();
      return;
   }

   if (!data)
      return;
   ExplosionData* chosen = nullptr;
   // A player hit takes precedence over water. The water query is made only if the datablock has a
   // water explosion, and everything else uses the normal one; a null choice simply shows none.
   if (mExplosionType == 1)
      chosen = data->playerExplosion;
   else if (data->waterExplosion && pointInWater(position))
      chosen = data->waterExplosion;
   else
      chosen = data->explosion;
   if (chosen)
   {
      auto* explosion = new Explosion;
      explosion->setDataBlock(chosen);
      MatrixF at(true);
      at.setPosition(position);
      explosion->setTransform(at);
      explosion->setInitialState(position, normal, 1.0f);
      explosion->collideType = collideType;
      if (!explosion->registerObject())
      {
         Con::errorf("Projectile(%s)::explode: couldn't register explosion", data->getName() ? data->getName() : "");
         delete explosion;
      }
   }
   if (data->decal)
      if (DecalManager* decals = DecalManager::get())
         decals->addDecalByRotation(position, normal, 0.0f, data->decal, 1.0f, 0, 0);
   // With mHasExploded already set, this call stops the flight sound.
   updateSound();
}

Point3F Projectile::calculateImpact()
{
   Con::warnf("Projectile::calculateImpact: Should never be called");
   return Point3F(0.0f, 0.0f, 0.0f);
}

void Projectile::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   if (mHasExploded)
      return;
   // delta is the share of the tick still to go, from 1 at its start to 0 at its end.
   const Point3F position = mLastPos + mCurrDeltaBase * delta;
   Point3F direction = mCurrVelocity;
   // Without this fallback a projectile at rest would have no direction to build an orientation
   // from.
   if (direction.x * direction.x <= MinDirectionSq && direction.y * direction.y <= MinDirectionSq &&
       direction.z * direction.z <= MinDirectionSq)
      direction.set(0.0f, 0.0f, 1.0f);
   else
      direction.normalize();
   MatrixF render = MathUtils::createOrientFromDir(direction);
   render.setPosition(position);
   setRenderTransform(render);

   const ProjectileData* data = getProjectileData();
   if (data)
   {
      // The fraction is cut off: tick 10 with a delta of 0.25 is 9.75 and counts as 9.
      const S32 tick = S32(F32(mCurrTick) - delta);
      // The fade runs over the lifetime, not over what is left of it after the delay.
      if (tick > data->fadeDelay && data->lifetime > 0)
         mFadeValue = 1.0f - F32(tick - data->fadeDelay) / F32(data->lifetime);
      else
         mFadeValue = 1.0f;
   }
   updateSound();
}

void Projectile::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   if (mHasExploded || dt == 0.0f || !mProjectileShape)
      return;
   const ProjectileData* data = getProjectileData();
   // The activate thread advances only while the step stays inside its duration. At 0.95 of 1.0 a
   // step of 0.1 would overrun, so the thread stays where it is and the maintain sequence, if
   // there is one, starts and takes the step.
   if (mActivateThread && mActivateThread->getTime() + dt < mActivateThread->getDuration())
      mProjectileShape->advanceTime(dt, mActivateThread);
   else
   {
      if (!mMaintainThread && mActivateThread && data && data->maintainSeq != -1)
      {
         mMaintainThread = mProjectileShape->addThread();
         mMaintainThread->setTimeScale(1.0f);
         mProjectileShape->setSequence(mMaintainThread, data->maintainSeq, 0.0f);
      }
      if (mMaintainThread)
         mProjectileShape->advanceTime(dt, mMaintainThread);
   }
}

void Projectile::updateSound()
{
   if (!mSound)
      return;
   if (mHasExploded)
   {
      mSound->stop(-1.0f);
      return;
   }
   // Started only when not already playing, so repeated calls do not restart it, while a sound
   // that has run out begins again.
   if (mSound->getLastStatus() != SFXStatusPlaying)
      mSound->play(-1.0f);
   mSound->setVelocity(mCurrVelocity);
   mSound->setTransform(getRenderTransform());
}

void Projectile::submitLights(LightManager* manager, bool staticLighting)
{
   const ProjectileData* data = getProjectileData();
   if (staticLighting || mHasExploded || !data || !data->lightDesc)
      return;
   data->lightDesc->submitLight(&mLightState, getRenderTransform(), manager, this);
}

F32 Projectile::getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips)
{
   F32 priority = Parent::getUpdatePriority(focusObject, updateMask, updateSkips);
   // Raises the projectile's priority for the connection whose camera is its own shooter, so that
   // player tends to get its updates sooner.
   if (mSourceObject && focusObject->camera == mSourceObject.getObject())
      priority += 0.2f;
   return priority;
}

bool Projectile::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // The same state and key may ask more than once; only the first request draws.
   if (mLastRenderState == state && mLastRenderKey == stateKey)
      return false;
   mLastRenderState = state;
   mLastRenderKey = stateKey;
   // A fade of at most 1/255 is below one step of an 8-bit channel, so nothing visible is lost.
   if (mHasExploded || mFadeValue <= 1.0f / 255.0f || !state->isObjectRendered(this))
      return false;
   const ProjectileData* data = getProjectileData();
   if (!data)
      return false;
   // Handled before the shape test, so a projectile without a shape still has its light prepared.
   if (data->lightDesc)
      data->lightDesc->prepRender(state, &mLightState, getRenderTransform());
   if (!mProjectileShape)
      return false;

   GFXDevice* device = GFX;
   if (!device)
      return false;
   MatrixF world = getRenderTransform();
   // Object and datablock scales are both applied to a copy, leaving the render transform unscaled
   // for the distance below.
   world.scale(mObjScale);
   world.scale(data->scale);
   const F32 distance = (getRenderTransform().getPosition() - state->getCameraPosition()).len();
   // The detail level is chosen before animating and rendering, since both work on the chosen
   // level.
   mProjectileShape->selectDetailForDistance(state, distance);
   mProjectileShape->animate();
   TSRenderParams params;
   params.sceneState = state;
   params.fade = mFadeValue;
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   mProjectileShape->render(params);
   device->popWorldMatrix();
   // False even after drawing, because the shape has been rendered right here.
   return false;
}
