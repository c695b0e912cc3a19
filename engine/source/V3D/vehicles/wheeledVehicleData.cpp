// The wheeled vehicle's datablocks: tires, springs and the car itself, whose preload finds the hubs.
#include "V3D/vehicles/wheeledVehicle.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/collision/planeExtractorPolyList.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "ts/tsShapeInstance.h"

// Defines three datablocks that share one life: scripts fill the console fields, packData and
// unpackData carry them to the client in a fixed order, and preload or onAdd then checks or
// completes them. References to other datablocks travel as ids and become pointers in the client's
// preload. The car's preload also reads its shape for hubs, spring travel, opposite wheels and
// collision planes; none of these is sent, so each side works them out from the shape itself.
IMPLEMENT_CO_DATABLOCK_V1(WheeledVehicleTire);
IMPLEMENT_CO_DATABLOCK_V1(WheeledVehicleSpring);
IMPLEMENT_CO_DATABLOCK_V1(WheeledVehicleData);

using DataBlockNet::findDataBlock;
using DataBlockNet::readFloats;
using DataBlockNet::writeFloats;

//-----------------------------------------------------------------------------
// Tire

void WheeledVehicleTire::initPersistFields()
{
   addField("shapeFile", TypeFilename, Offset(shapeFile, WheeledVehicleTire));
   addField("mass", TypeF32, Offset(mass, WheeledVehicleTire));
   addField("radius", TypeF32, Offset(radius, WheeledVehicleTire));
   addField("staticFriction", TypeF32, Offset(staticFriction, WheeledVehicleTire));
   addField("kineticFriction", TypeF32, Offset(kineticFriction, WheeledVehicleTire));
   addField("restitution", TypeF32, Offset(restitution, WheeledVehicleTire));
   addField("lateralForce", TypeF32, Offset(lateralForce, WheeledVehicleTire));
   addField("lateralDamping", TypeF32, Offset(lateralDamping, WheeledVehicleTire));
   addField("lateralRelaxation", TypeF32, Offset(lateralRelaxation, WheeledVehicleTire));
   addField("longitudinalForce", TypeF32, Offset(longitudinalForce, WheeledVehicleTire));
   addField("longitudinalDamping", TypeF32, Offset(longitudinalDamping, WheeledVehicleTire));
   addField("logitudinalRelaxation", TypeF32, Offset(longitudinalRelaxation, WheeledVehicleTire));
   Parent::initPersistFields();
}

// A tire that names no shape is accepted and keeps the radius it was given. A named shape that
// cannot be loaded fails the preload, with the reason in errorStr.
bool WheeledVehicleTire::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   if (!shapeFile[0])
      return true;
   shape = ResourceManager::get().load(Varnok::Path(shapeFile));
   if (!shape.isValid())
   {
      errorStr = String::ToString("WheeledVehicleTire: Couldn't load shape \"%s\"", shapeFile);
      return false;
   }
   // Half the height of the shape's bounds replaces any radius from script or the stream: bounds
   // from -0.35 to 0.35 in z give 0.35. The tire has to be modelled upright for that height to be
   // its diameter.
   radius = (shape->bounds.maxExtents.z - shape->bounds.minExtents.z) / 2.0f;
   return true;
}

void WheeledVehicleTire::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeString(shapeFile);
   // Only position tells these values apart, so unpackData must list the same eleven members in
   // the same order, with radius fifth.
   writeFloats(stream, {mass, staticFriction, kineticFriction, restitution, radius, lateralForce, lateralDamping,
                        lateralRelaxation, longitudinalForce, longitudinalDamping, longitudinalRelaxation});
}

void WheeledVehicleTire::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   shapeFile = DataBlockNet::readFileName(stream);
   readFloats(stream, {&mass, &staticFriction, &kineticFriction, &restitution, &radius, &lateralForce,
                       &lateralDamping, &lateralRelaxation, &longitudinalForce, &longitudinalDamping,
                       &longitudinalRelaxation});
}

//-----------------------------------------------------------------------------
// Spring

void WheeledVehicleSpring::initPersistFields()
{
   addField("length", TypeF32, Offset(length, WheeledVehicleSpring));
   addField("force", TypeF32, Offset(force, WheeledVehicleSpring));
   addField("damping", TypeF32, Offset(damping, WheeledVehicleSpring));
   addField("antiSwayForce", TypeF32, Offset(antiSwayForce, WheeledVehicleSpring));
   Parent::initPersistFields();
}

bool WheeledVehicleSpring::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The negated test also refuses a NaN length, which length <= 0 would let through. Returning
   // false keeps the spring from being registered.
   if (!(length > 0.0f))
   {
      Con::warnf("WheeledVehicleSpring: %s has a length of %g; a spring needs a length above 0",
                 getName() ? getName() : "", length);
      return false;
   }
   return true;
}

void WheeledVehicleSpring::packData(BitStream* stream)
{
   Parent::packData(stream);
   writeFloats(stream, {length, force, damping, antiSwayForce});
}

void WheeledVehicleSpring::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readFloats(stream, {&length, &force, &damping, &antiSwayForce});
}

//-----------------------------------------------------------------------------
// The car

void WheeledVehicleData::initPersistFields()
{
   addField("jetSound", TypeSFXProfilePtr, Offset(jetSound, WheeledVehicleData));
   addField("engineSound", TypeSFXProfilePtr, Offset(engineSound, WheeledVehicleData));
   addField("squealSound", TypeSFXProfilePtr, Offset(squealSound, WheeledVehicleData));
   addField("WheelImpactSound", TypeSFXProfilePtr, Offset(wheelImpactSound, WheeledVehicleData));
   addField("tireEmitter", TypeParticleEmitterDataPtr, Offset(tireEmitter, WheeledVehicleData));
   addField("maxWheelSpeed", TypeF32, Offset(maxWheelSpeed, WheeledVehicleData));
   addField("engineTorque", TypeF32, Offset(engineTorque, WheeledVehicleData));
   addField("engineBrake", TypeF32, Offset(engineBrake, WheeledVehicleData));
   addField("brakeTorque", TypeF32, Offset(brakeTorque, WheeledVehicleData));
   Parent::initPersistFields();
}

// Wheel count, sequences and planes are reset before the shape is read, so a second preload starts
// afresh instead of adding to the first. A car without a shape still succeeds, with no wheels and
// both sequences at -1.
bool WheeledVehicleData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   if (!server)
   {
      // The order matches soundId as packData fills it, so index 2 is the squeal sound at both
      // ends. Pointers already set are kept; only empty ones are looked up.
      SFXProfile** sounds[] = {&jetSound, &engineSound, &squealSound, &wheelImpactSound};
      for (S32 i = 0; i < 4; i++)
         if (!*sounds[i])
            *sounds[i] = findDataBlock<SFXProfile>(soundId[i]);
      if (!tireEmitter)
         tireEmitter = findDataBlock<ParticleEmitterData>(tireEmitterId);
   }

   wheelCount = 0;
   steeringSequence = brakeLightSequence = -1;
   collisionPlanes.clear();
   if (!shape.isValid())
      return true;

   // A local instance, posed below to measure how far each hub travels and gone when preload
   // returns.
   TSShapeInstance instance(shape, false);
   TSThread* thread = instance.addThread();
   // Hub numbers may have gaps. Wheels are stored without them, so with only hub0 and hub2
   // present, hub2 becomes wheel[1] while its spring is still looked up as spring2.
   for (S32 n = 0; n < MaxWheels; n++)
   {
      const S32 hub = shape->findNode(String::ToString("hub%d", n));
      if (hub < 0)
         continue;
      Wheel& w = wheel[wheelCount];
      // Clears what an earlier preload may have left in this slot, such as opposite or
      // springLength.
      w = Wheel();
      w.springNode = hub;
      w.springSequence = shape->findSequence(String::ToString("spring%d", n));
      // Without a spring sequence, or a thread to play it on, the hub's default translation serves
      // as the wheel position and springLength keeps its initial value.
      if (w.springSequence < 0 || !thread)
      {
         w.springSequence = -1;
         w.pos = shape->defaultTranslations[hub];
      }
      else
      {
         // The wheel position is taken at the start of the sequence, the travel from start to end.
         // animate must follow each setSequence, or nodeTransforms would still hold the previous
         // pose.
         instance.setSequence(thread, w.springSequence, 0.0f);
         instance.animate();
         w.pos = instance.nodeTransforms[hub].getPosition();
         instance.setSequence(thread, w.springSequence, 1.0f);
         instance.animate();
         // Positive when the hub ends lower than it began: a z of 0.2 at the start and -0.1 at the
         // end gives 0.3.
         w.springLength = w.pos.z - instance.nodeTransforms[hub].getPosition().z;
         // A sequence that leaves the hub at the same height at both ends is dropped as a spring,
         // but the measured position stays.
         if (w.springLength == 0.0f)
            w.springSequence = -1;
      }

      // A wheel level with an earlier one is its mirror image across the car.
      for (S32 i = 0; i < wheelCount; i++)
         if (mFabs(wheel[i].pos.y - w.pos.y) < 0.5f)
         {
            // Copying y and z and negating x makes the pair exactly symmetric: beside an earlier
            // wheel at (0.8, 1.5, 0.2), one measured at (-0.78, 1.6, 0.2) is moved to (-0.8, 1.5,
            // 0.2).
            w.pos = Point3F(-wheel[i].pos.x, wheel[i].pos.y, wheel[i].pos.z);
            w.opposite = i;
            // wheelCount is still this wheel's own index here, as it is raised only after the
            // search.
            wheel[i].opposite = wheelCount;
            break;
         }
      wheelCount++;
   }
   steeringSequence = shape->findSequence("steering");
   brakeLightSequence = shape->findSequence("brakelight");

   collisionPlanes.clear();
   if (!collisionDetails.empty())
   {
      PlaneExtractorPolyList planes;
      // The extractor is pointed at collisionPlanes, and the identity transform with unit scale
      // keeps the planes in the shape's own space. Only the first collision detail contributes.
      planes.mPlaneList = &collisionPlanes;
      const MatrixF identity(true);
      planes.setTransform(&identity, Point3F(1.0f, 1.0f, 1.0f));
      instance.animate();
      instance.buildPolyList(&planes, collisionDetails[0]);
   }
   return true;
}

void WheeledVehicleData::packData(BitStream* stream)
{
   Parent::packData(stream);
   DataBlockNet::writeId(stream, tireEmitter);
   for (SFXProfile* sound : {jetSound, engineSound, squealSound, wheelImpactSound})
      DataBlockNet::writeId(stream, sound);
   writeFloats(stream, {maxWheelSpeed, engineTorque, engineBrake, brakeTorque});
}

void WheeledVehicleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // The ids wait in tireEmitterId and soundId until the client's preload looks them up; the
   // emitter comes before the sounds, as in packData.
   tireEmitterId = DataBlockNet::readId(stream);
   for (U32& id : soundId)
      id = DataBlockNet::readId(stream);
   readFloats(stream, {&maxWheelSpeed, &engineTorque, &engineBrake, &brakeTorque});
}
