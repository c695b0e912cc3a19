// What image states start on clients: shell casings thrown from the eject node, particle emitters on the
// image's nodes, state sounds (bounded by maxConcurrentSounds), the per-frame animation of the image,
// and the image's light.
#include "V3D/shapeBase.h"

#include "console/objects/simEvents.h"

#include "V3D/debris.h"
#include "V3D/effects/particleEmitter.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "sfx/sfxSource.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace
{
   // Every SpotLight image gets this same cone; the datablock supplies only its colour and radius.
   constexpr F32 SpotInnerAngle = 15.0f;
   constexpr F32 SpotOuterAngle = 40.0f;
}

// Called by setImageState on clients for each entry into a state with ejectShell set, including an
// unforced re-entry of the current state. Does nothing when the slot is empty or its datablock
// names no casing.
void ShapeBase::ejectShellCasing(U32 slot)
{
   const ShapeBaseImageData* data = getMountedImage(slot);
   if (!data || !data->casing)
      return;
   MatrixF eject;
   getImageTransform(slot, data->ejectNode, &eject);

   Point3F direction = data->shellExitDir;
   direction.normalize();
   const MatrixF orient = MathUtils::createOrientFromDir(direction);
   // shellExitVariance is in degrees and bounds each of the two angles separately. A variance of
   // 20 gives a spread of about 0.349 radians, so the sideways and vertical parts each stay within
   // about 0.342 of the forward part of 1.
   const F32 spread = data->shellExitVariance * 3.1415927f / 180.0f;
   const F32 u1 = randomFloatInRange(-spread, spread);
   const F32 u2 = randomFloatInRange(-spread, spread);
   // The scatter is built around +Y, then turned onto shellExitDir and finally into world space by
   // the carrier's transform. Normalizing before the turns keeps the speed at exactly
   // shellVelocity however wide the scatter is.
   Point3F exit(mSin(u1), 1.0f, mSin(u2));
   exit.normalize();
   orient.mulV(exit);
   getTransform().mulV(exit);

   auto* casing = new Debris;
   casing->setDataBlock(data->casing);
   casing->setTransform(getTransform());
   // Until registration succeeds this function still owns the casing, so a failure has to delete
   // it here.
   if (!casing->registerObject())
   {
      delete casing;
      return;
   }
   casing->init(eject.getPosition(), exit * data->shellVelocity);
}

// Starts the state's emitter on the image or prolongs one already running. A record is free
// exactly when its emitter is null; updateImageAnimation feeds the busy ones and frees them when
// their time is up.
void ShapeBase::startImageEmitter(MountedImage& image, const ShapeBaseImageData::StateData& state)
{
   using ImageEmitter = MountedImage::ImageEmitter;
   for (ImageEmitter& record : image.emitter)
      if (record.emitter && record.emitter->getDataBlock() == (GameBaseData*)state.emitter &&
          record.node == state.emitterNode)
      {
         // The same emitter on the same node is only ever prolonged. With 0.8 seconds left, a
         // state asking for 0.5 changes nothing, while one asking for 1.0 raises the time to 1.0.
         if (record.time < state.emitterTime)
            record.time = state.emitterTime;
         return;
      }

   ImageEmitter* chosen = nullptr;
   for (ImageEmitter& record : image.emitter)
      if (!record.emitter)
         chosen = &record;
   if (!chosen)
   {
      // No record is free here, so every emitter is non-null and the one with the least time left
      // gives way.
      chosen = &image.emitter[0];
      for (ImageEmitter& record : image.emitter)
         if (record.time < chosen->time)
            chosen = &record;
      // The record taken over lets its emitter finish on its own.
      chosen->emitter->deleteWhenEmpty();
   }
   chosen->time = state.emitterTime;
   chosen->node = state.emitterNode;
   auto* emitter = new ParticleEmitter;
   emitter->setDataBlock(state.emitter);
   if (!emitter->registerObject())
   {
      delete emitter;
      // After a takeover the record still points at the old emitter, so it must be cleared or
      // updateImageAnimation would go on feeding it.
      chosen->emitter = nullptr;
      return;
   }
   chosen->emitter = emitter;
}

// Plays the source and appends it to the image's list, which therefore runs from oldest to newest.
// A null source is ignored, so callers can pass on the result of a failed creation.
void ShapeBase::addSoundSource(MountedImage& image, SFXSource* source)
{
   if (!source)
      return;
   // A bound of zero, or an image without a datablock, means no limit.
   const S32 bound = image.dataBlock ? image.dataBlock->maxConcurrentSounds : 0;
   if (bound > 0 && S32(image.soundSources.size()) > bound)
   {
      if (image.soundSources.front())
         image.soundSources.front()->deleteObject();
      image.soundSources.erase(image.soundSources.begin());
   }
   source->play(-1.0f);
   image.soundSources.emplace_back(source);
}

void ShapeBase::updateImageSounds(MountedImage& image, const MatrixF& transform)
{
   for (size_t i = 0; i < image.soundSources.size();)
   {
      // The index moves on only when an entry stays, because erasing shifts the next source into
      // the current position.
      SFXSource* source = image.soundSources[i];
      if (!source || source->getLastStatus() == SFXStatusStopped)
      {
         if (source)
            source->deleteObject();
         image.soundSources.erase(image.soundSources.begin() + i);
         continue;
      }
      source->setTransform(transform);
      i++;
   }
}

// Per-frame work for one slot: threads first, then sounds, then emitters. dt is in seconds, while
// the emitters are given whole milliseconds, so 0.25 becomes 250.
void ShapeBase::updateImageAnimation(U32 slot, F32 dt)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];
   if (!image.dataBlock)
      return;
   if (TSShapeInstance* instance = image.shapeInstance)
      for (TSThread* thread : {image.ambientThread, image.animThread, image.spinThread, image.flashThread})
         if (thread)
            instance->advanceTime(dt, thread);

   updateImageSounds(image, getRenderTransform());

   for (MountedImage::ImageEmitter& record : image.emitter)
   {
      if (!record.emitter)
         continue;
      // The time is tested before dt is taken off, so the frame in which it runs out still emits
      // in full. With 0.05 seconds left and frames of 0.03, two frames emit and the third lets the
      // emitter go.
      if (record.time > 0.0f)
      {
         record.time -= dt;
         MatrixF at;
         getRenderImageTransform(slot, record.node, &at);
         record.emitter->emitParticles(at.getPosition(), true, at.getForwardVector(), getVelocity(),
                                       U32(dt * 1000.0f));
      }
      else
      {
         // The emitter removes itself once its particles are gone; clearing the pointer frees the
         // record for startImageEmitter.
         record.emitter->deleteWhenEmpty();
         record.emitter = nullptr;
      }
   }
}

void ShapeBase::submitLights(LightManager* manager, bool staticLighting)
{
   if (staticLighting || !manager)
      return;
   const U32 now = Sim::getCurrentTime();
   for (U32 slot = 0; slot < MaxMountedImages; slot++)
   {
      MountedImage& image = mMountedImageList[slot];
      const ShapeBaseImageData* data = image.dataBlock;
      if (!data || data->lightType == ShapeBaseImageData::NoLight)
         continue;
      F32 intensity = 1.0f;
      switch (data->lightType)
      {
      case ShapeBaseImageData::PulsingLight:
         // The sine is mapped from -1..1 to 0..1 and then to 0.15..1, so a pulsing light never
         // goes fully dark. A whole cycle lasts twice lightDuration: 1000 gives a period of 2000
         // milliseconds. lightStart only shifts the phase.
         intensity = 0.15f + 0.85f * (0.5f + 0.5f * mSin(3.1415927f * F32(now) / F32(data->lightDuration) +
                                                         F32(image.lightStart)));
         break;
      case ShapeBaseImageData::WeaponFireLight:
      {
         const U32 elapsed = now - image.lightStart;
         if (elapsed > U32(data->lightDuration))
            return;
         // Fades in a straight line from the moment readImages saw the fire count change: with a
         // duration of 200, the light is at 0.75 after 50 milliseconds.
         intensity = 1.0f - F32(elapsed) / F32(data->lightDuration);
         break;
      }
      default:
         break;
      }

      // The light is created on first need and kept with the image; later frames refill the same
      // object.
      if (!image.lightInfo)
         image.lightInfo = LightManager::createLightInfo();
      LightInfo* light = image.lightInfo;
      light->color = data->lightColor;
      light->brightness = intensity;
      light->range.set(data->lightRadius, data->lightRadius, data->lightRadius);
      if (data->lightType == ShapeBaseImageData::SpotLight)
      {
         light->type = LightInfo::Spot;
         light->innerConeAngle = SpotInnerAngle;
         light->outerConeAngle = SpotOuterAngle;
      }
      else
         light->type = LightInfo::Point;
      getRenderImageTransform(slot, &light->transform, false);
      manager->registerGlobalLight(light, this);
   }
}
