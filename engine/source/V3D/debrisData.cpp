// DebrisData: its fields, the corrections made when it is added, its network form and the client's preload.
#include "V3D/debris.h"

#include "V3D/dataBlockNet.h"
#include "V3D/decal/decalData.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeResource.h"

#include <cmath>
#include <utility>

// Describes a kind of debris to scripts, carries it from server to client and readies it there.
// packData sends references to other datablocks as ids; unpackData stores those ids, onAdd turns
// them into pointers and brings the values into range, and a client's preload loads the shape that
// the pieces share. Debris::onAdd relies on those ranges for its random draws. packData and
// unpackData must change together, as the stream holds nothing but the values in order.
IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

ConsoleDataBlockPtrType(TypeDebrisDataPtr, DebrisData)

DebrisData::DebrisData() = default;

void DebrisData::initPersistFields()
{
   // The quoted names are what scripts write, so they can differ from the members, as "emitters"
   // does from emitterList. Renaming one breaks the scripts that set it.
   addGroup("Display");
   addField("texture", TypeString, Offset(texture, DebrisData));
   addField("shapeFile", TypeFilename, Offset(shapeFile, DebrisData));
   addField("render2D", TypeBool, Offset(render2D, DebrisData));
   endGroup("Display");

   addGroup("Datablocks");
   addField("emitters", TypeParticleEmitterDataPtr, Offset(emitterList, DebrisData), NumEmitters);
   addField("explosion", TypeExplosionDataPtr, Offset(explosion, DebrisData));
   addField("decal", TypeDecalDataPtr, Offset(decal, DebrisData));
   endGroup("Datablocks");

   addGroup("Physical Properties");
   addField("elasticity", TypeF32, Offset(elasticity, DebrisData));
   addField("friction", TypeF32, Offset(friction, DebrisData));
   addField("numBounces", TypeS32, Offset(numBounces, DebrisData));
   addField("bounceVariance", TypeS32, Offset(bounceVariance, DebrisData));
   addField("minSpinSpeed", TypeF32, Offset(minSpinSpeed, DebrisData));
   addField("maxSpinSpeed", TypeF32, Offset(maxSpinSpeed, DebrisData));
   addField("gravModifier", TypeF32, Offset(gravModifier, DebrisData));
   addField("terminalVelocity", TypeF32, Offset(terminalVelocity, DebrisData));
   addField("velocity", TypeF32, Offset(velocity, DebrisData));
   addField("velocityVariance", TypeF32, Offset(velocityVariance, DebrisData));
   addField("lifetime", TypeF32, Offset(lifetime, DebrisData));
   addField("lifetimeVariance", TypeF32, Offset(lifetimeVariance, DebrisData));
   addField("useRadiusMass", TypeBool, Offset(useRadiusMass, DebrisData));
   addField("baseRadius", TypeF32, Offset(baseRadius, DebrisData));
   endGroup("Physical Properties");

   addGroup("Behavior");
   addField("explodeOnMaxBounce", TypeBool, Offset(explodeOnMaxBounce, DebrisData));
   addField("staticOnMaxBounce", TypeBool, Offset(staticOnMaxBounce, DebrisData));
   addField("snapOnMaxBounce", TypeBool, Offset(snapOnMaxBounce, DebrisData));
   addField("fade", TypeBool, Offset(fade, DebrisData));
   addField("ignoreWater", TypeBool, Offset(ignoreWater, DebrisData));
   endGroup("Behavior");

   Parent::initPersistFields();
}

// Only a failure of the parent refuses the datablock. An unknown reference or a value out of range
// is reported and the add goes on.
bool DebrisData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // A pointer already set, as by a script, is kept, and an id of 0 means that nothing was sent.
   // The lookup waits until here because unpackData only stores the ids.
   for (S32 i = 0; i < NumEmitters; i++)
      if (!emitterList[i] && emitterIDList[i] != 0 && !Sim::findObject(SimObjectId(emitterIDList[i]), emitterList[i]))
         Con::errorf("DebrisData::onAdd: Invalid packet, bad datablockId(emitter): 0x%x", U32(emitterIDList[i]));
   if (!explosion && explosionId != 0 && !Sim::findObject(SimObjectId(explosionId), explosion))
      Con::errorf("DebrisData::onAdd: Invalid packet, bad datablockId(explosion): %d", explosionId);
   if (!decal && decalId != 0 && !Sim::findObject(SimObjectId(decalId), decal))
      Con::errorf("DebrisData::onAdd: Invalid packet, bad datablockId(decal): %d", decalId);

   const char* name = getName() ? getName() : "";
   // Keeps the slowest draw in Debris::onAdd from turning the direction round: velocity 5 with
   // variance 8 is cut to 5, giving speeds from 0 to 10.
   if (velocityVariance > velocity)
   {
      Con::warnf("DebrisData(%s)::onAdd: velocityVariance invalid", name);
      velocityVariance = velocity;
   }
   if (friction < -10.0f || friction > 10.0f)
   {
      Con::warnf("DebrisData(%s)::onAdd: friction invalid", name);
      friction = 0.2f;
   }
   if (elasticity < -10.0f || elasticity > 10.0f)
   {
      Con::warnf("DebrisData(%s)::onAdd: elasticity invalid", name);
      elasticity = 0.2f;
   }
   if (lifetime < 0.0f || lifetime > 1000.0f)
   {
      Con::warnf("DebrisData(%s)::onAdd: lifetime invalid", name);
      lifetime = 3.0f;
   }
   // Must follow the correction of lifetime, which is its upper limit. A lifetime of -1 with a
   // variance of 2 becomes 3 first, and the variance then stands.
   if (lifetimeVariance < 0.0f || lifetimeVariance > lifetime)
   {
      Con::warnf("DebrisData(%s)::onAdd: lifetimeVariance invalid", name);
      lifetimeVariance = 0.0f;
   }
   // Compared unsigned, so negative counts are out of range too.
   if (U32(numBounces) > 10000)
   {
      Con::warnf("DebrisData(%s)::onAdd: numBounces invalid", name);
      numBounces = 3;
   }
   // Measured against the corrected numBounces, and unsigned, so -1 fails as a huge number.
   // Debris::onAdd divides by twice this value plus one and subtracts it from the count, so it
   // must be neither negative nor above numBounces.
   if (U32(bounceVariance) > U32(numBounces))
   {
      Con::warnf("DebrisData(%s)::onAdd: bounceVariance invalid", name);
      bounceVariance = 0;
   }
   // The minimum gives way to the maximum: 50 with a maximum of 20 becomes 19.
   if (minSpinSpeed < -10000.0f || minSpinSpeed > 10000.0f || minSpinSpeed > maxSpinSpeed)
   {
      Con::warnf("DebrisData(%s)::onAdd: minSpinSpeed invalid", name);
      minSpinSpeed = maxSpinSpeed - 1.0f;
   }
   if (maxSpinSpeed < -10000.0f || maxSpinSpeed > 10000.0f)
   {
      Con::warnf("DebrisData(%s)::onAdd: maxSpinSpeed invalid", name);
      maxSpinSpeed = 0.0f;
   }
   return true;
}

bool DebrisData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // A server draws nothing and needs no shape. An empty name is no error, because a piece can
   // show a part of a broken shape instead, and a shape already loaded is not fetched again.
   if (server || !shapeFile[0] || shape.isValid())
      return true;

   shape = ResourceManager::get().load(Varnok::Path(shapeFile));
   if (!shape.isValid())
   {
      // The caller learns the reason only through errorStr, so it is filled in before the failure
      // is returned.
      errorStr = String::ToString("DebrisData::load: Couldn't load shape \"%s\"", shapeFile);
      return false;
   }
   // An instance with materials loads the shape's textures now rather than at the first piece.
   delete new TSShapeInstance(shape, true);
   return true;
}

// The order of the writes is the whole format. A field added here needs its read at the same place
// in unpackData, or every later value is misread.
void DebrisData::packData(BitStream* stream)
{
   Parent::packData(stream);

   stream->write(elasticity);
   stream->write(friction);
   // The cast keeps the bit pattern, so a negative count comes back unchanged through the S32 cast
   // in unpackData and is corrected by onAdd there.
   stream->write(U32(numBounces));
   stream->write(U32(bounceVariance));
   stream->write(minSpinSpeed);
   stream->write(maxSpinSpeed);
   // Flags travel as a whole byte, 0 or 1; the reader takes anything but 0 as true.
   stream->write(U8(render2D));
   stream->write(U8(explodeOnMaxBounce));
   stream->write(U8(staticOnMaxBounce));
   stream->write(U8(snapOnMaxBounce));
   stream->write(lifetime);
   stream->write(lifetimeVariance);
   stream->write(velocity);
   stream->write(velocityVariance);
   stream->write(U8(fade));
   stream->write(U8(useRadiusMass));
   stream->write(baseRadius);
   stream->write(gravModifier);
   stream->write(terminalVelocity);
   stream->write(U8(ignoreWater));

   stream->writeString(texture);
   stream->writeString(shapeFile);

   // An empty slot still writes its clear flag, so the reader can count on NumEmitters entries.
   for (ParticleEmitterData* emitter : emitterList)
      DataBlockNet::writeId(stream, emitter);
   DataBlockNet::writeId(stream, explosion);
   DataBlockNet::writeId(stream, decal);
}

// Takes the values as they come apart from floats that are not finite and refused file names;
// ranges are left to onAdd, which runs afterwards.
void DebrisData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);

   U32 count = 0;
   U8 flag = 0;
   stream->read(&elasticity);
   stream->read(&friction);
   stream->read(&count);
   numBounces = S32(count);
   stream->read(&count);
   bounceVariance = S32(count);
   stream->read(&minSpinSpeed);
   stream->read(&maxSpinSpeed);
   stream->read(&flag);
   render2D = flag != 0;
   stream->read(&flag);
   explodeOnMaxBounce = flag != 0;
   stream->read(&flag);
   staticOnMaxBounce = flag != 0;
   stream->read(&flag);
   snapOnMaxBounce = flag != 0;
   stream->read(&lifetime);
   stream->read(&lifetimeVariance);
   stream->read(&velocity);
   stream->read(&velocityVariance);
   stream->read(&flag);
   fade = flag != 0;
   stream->read(&flag);
   useRadiusMass = flag != 0;
   stream->read(&baseRadius);
   stream->read(&gravModifier);
   stream->read(&terminalVelocity);
   stream->read(&flag);
   ignoreWater = flag != 0;

   // A value that is not a number would survive every correction and carry the pieces out of the world.
   static const DebrisData defaults;
   bool finite = true;
   // Comparisons such as friction < -10 and friction > 10 are both false for NaN, so the range
   // checks in onAdd would let it through. The fallbacks are the initial values in the class, for
   // example 3 for lifetime. The list holds every float of the class that is sent, and a new one
   // belongs here too.
   for (auto [value, fallback] : {std::pair{&elasticity, defaults.elasticity}, {&friction, defaults.friction},
                                  {&minSpinSpeed, defaults.minSpinSpeed}, {&maxSpinSpeed, defaults.maxSpinSpeed},
                                  {&lifetime, defaults.lifetime}, {&lifetimeVariance, defaults.lifetimeVariance},
                                  {&velocity, defaults.velocity}, {&velocityVariance, defaults.velocityVariance},
                                  {&baseRadius, defaults.baseRadius}, {&gravModifier, defaults.gravModifier},
                                  {&terminalVelocity, defaults.terminalVelocity}})
   {
      if (std::isfinite(*value))
         continue;
      *value = fallback;
      finite = false;
   }
   // The error is set but reading goes on, so the rest of the datablock is still taken from the
   // stream and the object is left with usable numbers.
   if (!finite)
      NetConnection::setLastError("Invalid packet. (debris value not finite)");

   // texture is a bare pointer, so the characters must outlive the packet; readSTString returns a
   // string held in the string table.
   texture = stream->readSTString();
   // A refused name arrives as "", which preload treats as having no shape to load.
   shapeFile = DataBlockNet::readFileName(stream);

   // Only the ids are kept. The order is emitters, explosion, decal, as packData wrote them.
   for (S32& id : emitterIDList)
      id = S32(DataBlockNet::readId(stream));
   explosionId = S32(DataBlockNet::readId(stream));
   decalId = S32(DataBlockNet::readId(stream));
}
