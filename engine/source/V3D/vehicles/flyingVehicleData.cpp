// FlyingVehicleData: its fields, its network form and what preload finds in the shape.
#include "V3D/vehicles/flyingVehicle.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "ts/tsShape.h"

// Holds the tuning values of a flying craft and moves them from script to server to client. Script
// fills the registered fields, packData sends them with sounds and emitters reduced to ids, and
// unpackData stores those ids without looking them up. preload then turns the ids into pointers on
// clients and, on both sides, works out the jet nodes and top speed, which are never sent.
IMPLEMENT_CO_DATABLOCK_V1(FlyingVehicleData);

using DataBlockNet::readFloats;
using DataBlockNet::writeFloats;

namespace
{
   // The order has to match JetNode: forward at 0 and 1, backward at 2 and 3, down at 4 and 5,
   // contrails from 6. The numbers in the names don't follow the index, so JetNozzle2 belongs to
   // index 4.
   const char* const JetNodeNames[FlyingVehicleData::MaxJetNodes] = {
      "JetNozzle0", "JetNozzle1", "JetNozzleX", "JetNozzleY", "JetNozzle2",
      "JetNozzle3", "contrail0",  "contrail1",  "contrail2",  "contrail3",
   };
}

FlyingVehicleData::FlyingVehicleData()
{
   // An inherited member, so it is set in the body rather than by a default initialiser.
   // updateForces divides the steering by it, so it must not be zero.
   maxSteeringAngle = 3.14159f;
   // jetNode has no default initialiser; -1 marks a node as not found until preload has run.
   for (S32& node : jetNode)
      node = -1;
}

// Array slots appear to script as separate fields. Derived values such as maxSpeed and jetNode are
// not registered, since preload overwrites them.
void FlyingVehicleData::initPersistFields()
{
   addField("jetSound", TypeSFXProfilePtr, Offset(sound[JetSound], FlyingVehicleData));
   addField("engineSound", TypeSFXProfilePtr, Offset(sound[EngineSound], FlyingVehicleData));
   addField("maneuveringForce", TypeF32, Offset(maneuveringForce, FlyingVehicleData));
   addField("horizontalSurfaceForce", TypeF32, Offset(horizontalSurfaceForce, FlyingVehicleData));
   addField("verticalSurfaceForce", TypeF32, Offset(verticalSurfaceForce, FlyingVehicleData));
   addField("autoInputDamping", TypeF32, Offset(autoInputDamping, FlyingVehicleData));
   addField("steeringForce", TypeF32, Offset(steeringForce, FlyingVehicleData));
   addField("steeringRollForce", TypeF32, Offset(steeringRollForce, FlyingVehicleData));
   addField("rollForce", TypeF32, Offset(rollForce, FlyingVehicleData));
   addField("autoAngularForce", TypeF32, Offset(autoAngularForce, FlyingVehicleData));
   addField("rotationalDrag", TypeF32, Offset(rotationalDrag, FlyingVehicleData));
   addField("autoLinearForce", TypeF32, Offset(autoLinearForce, FlyingVehicleData));
   addField("maxAutoSpeed", TypeF32, Offset(maxAutoSpeed, FlyingVehicleData));
   addField("hoverHeight", TypeF32, Offset(hoverHeight, FlyingVehicleData));
   addField("createHoverHeight", TypeF32, Offset(createHoverHeight, FlyingVehicleData));
   addField("forwardJetEmitter", TypeParticleEmitterDataPtr, Offset(jetEmitter[ForwardJetEmitter], FlyingVehicleData));
   addField("backwardJetEmitter", TypeParticleEmitterDataPtr,
            Offset(jetEmitter[BackwardJetEmitter], FlyingVehicleData));
   addField("downJetEmitter", TypeParticleEmitterDataPtr, Offset(jetEmitter[DownwardJetEmitter], FlyingVehicleData));
   addField("trailEmitter", TypeParticleEmitterDataPtr, Offset(jetEmitter[TrailEmitter], FlyingVehicleData));
   addField("minTrailSpeed", TypeF32, Offset(minTrailSpeed, FlyingVehicleData));
   addField("vertThrustMultiple", TypeF32, Offset(vertThrustMultiple, FlyingVehicleData));
   Parent::initPersistFields();
}

bool FlyingVehicleData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Only a client has received ids; the server's pointers were set through the fields.
   if (!server)
   {
      VehicleJets::findReceived(sound, soundId, MaxSounds);
      VehicleJets::findReceived(jetEmitter, jetEmitterId, MaxJetEmitters);
   }
   // A missing shape leaves -1 in every slot, so a node index from an earlier preload cannot
   // linger.
   for (S32 i = 0; i < MaxJetNodes; i++)
      jetNode[i] = shape.isValid() ? shape->findNode(JetNodeNames[i]) : -1;
   // Top speed is where drag equals thrust: a force of 3000 against a minDrag of 30 balances at
   // 100. advanceTime uses it to scale the contrails.
   maxSpeed = maneuveringForce / minDrag;
   return true;
}

// The order of sounds, emitters and floats is the format itself; a value added here needs the same
// place in unpackData.
void FlyingVehicleData::packData(BitStream* stream)
{
   Parent::packData(stream);
   for (SFXProfile* s : sound)
      DataBlockNet::writeId(stream, s);
   for (ParticleEmitterData* emitter : jetEmitter)
      DataBlockNet::writeId(stream, emitter);
   writeFloats(stream, {maneuveringForce, horizontalSurfaceForce, verticalSurfaceForce, autoInputDamping,
                        steeringForce, steeringRollForce, rollForce, autoAngularForce, rotationalDrag,
                        autoLinearForce, maxAutoSpeed, hoverHeight, createHoverHeight, minTrailSpeed,
                        vertThrustMultiple});
}

void FlyingVehicleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // Only ids are kept, because the objects they name are looked up later in preload.
   for (U32& id : soundId)
      id = DataBlockNet::readId(stream);
   for (U32& id : jetEmitterId)
      id = DataBlockNet::readId(stream);
   // The list must match writeFloats in packData entry by entry; two swapped names would exchange
   // their values without any error.
   readFloats(stream, {&maneuveringForce, &horizontalSurfaceForce, &verticalSurfaceForce, &autoInputDamping,
                       &steeringForce, &steeringRollForce, &rollForce, &autoAngularForce, &rotationalDrag,
                       &autoLinearForce, &maxAutoSpeed, &hoverHeight, &createHoverHeight, &minTrailSpeed,
                       &vertThrustMultiple});
}
