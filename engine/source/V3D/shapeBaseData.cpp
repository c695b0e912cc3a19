// ShapeBaseData's fields and its network form.
#include "V3D/shapeBase.h"

#include "V3D/dataBlockNet.h"
#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "core/stream/bitStream.h"

#include <algorithm>

// Registers the class with the engine, so datablocks of this type can be created by class name.
IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseData);

namespace
{
   // The values the optional floats of the network form are measured against.
   const ShapeBaseData& defaults()
   {
      // Built on first use and shared by packing and unpacking. A value left out of the stream is
      // filled in from the reader's own copy, so both ends need the same constructor defaults.
      static const ShapeBaseData data;
      return data;
   }

   // Costs one bit when the value equals the default and the bit plus the float otherwise. The
   // comparison is exact, so even a tiny difference is sent.
   void writeOptional(BitStream* stream, F32 value, F32 def)
   {
      if (stream->writeFlag(value != def))
         stream->write(value);
   }

   // Mirrors writeOptional and must be given the same default. It returns that default, and not
   // the field's earlier value, when the flag is off.
   F32 readOptional(BitStream* stream, F32 def)
   {
      F32 value = def;
      if (stream->readFlag())
         stream->read(&value);
      return value;
   }
} // namespace

ShapeBaseData::ShapeBaseData()
{
   for (S32 i = 0; i < MaxSlots; i++)
   {
      hudImageNameFriendly[i] = "";
      hudImageNameEnemy[i] = "";
   }
   // Index 0 is a valid node or object, so -1 stands for none until an index is assigned.
   for (S32& node : mountPointNode)
      node = -1;
   for (S32& object : HBIndex)
      object = -1;
}

// Ties script field names to members by type and offset. The type given must match the member's
// real type, because the console reads and writes the memory through it. Adding a field here does
// not send it to clients; packData and unpackData need their own lines for that.
void ShapeBaseData::initPersistFields()
{
   addGroup("Shadows");
   addField("shadowEnable", TypeBool, Offset(shadowEnable, ShapeBaseData));
   addField("shadowSize", TypeS32, Offset(shadowSize, ShapeBaseData));
   addField("shadowMaxVisibleDistance", TypeF32, Offset(shadowMaxVisibleDistance, ShapeBaseData));
   addField("shadowProjectionDistance", TypeF32, Offset(shadowProjectionDistance, ShapeBaseData));
   addField("shadowSphereAdjust", TypeF32, Offset(shadowSphereAdjust, ShapeBaseData));
   endGroup("Shadows");

   addGroup("Render");
   addField("shapeFile", TypeFilename, Offset(shapeFile, ShapeBaseData));
   endGroup("Render");

   addGroup("Destruction", "Parameters related to the destruction effects of this object.");
   // These three fields hold datablock pointers, which mean nothing on another machine, so the
   // network form carries ids in their place.
   addField("explosion", TypeExplosionDataPtr, Offset(explosion, ShapeBaseData));
   addField("underwaterExplosion", TypeExplosionDataPtr, Offset(underwaterExplosion, ShapeBaseData));
   addField("debris", TypeDebrisDataPtr, Offset(debris, ShapeBaseData));
   addField("renderWhenDestroyed", TypeBool, Offset(renderWhenDestroyed, ShapeBaseData));
   addField("debrisShapeName", TypeFilename, Offset(debrisShapeName, ShapeBaseData));
   endGroup("Destruction");

   addGroup("Physics");
   addField("mass", TypeF32, Offset(mass, ShapeBaseData));
   addField("drag", TypeF32, Offset(drag, ShapeBaseData));
   addField("density", TypeF32, Offset(density, ShapeBaseData));
   endGroup("Physics");

   addGroup("Damage/Energy");
   addField("maxEnergy", TypeF32, Offset(maxEnergy, ShapeBaseData));
   // The damage limits, the two levels and the repair rate can be set from script but are not
   // written by packData below.
   addField("maxDamage", TypeF32, Offset(maxDamage, ShapeBaseData));
   addField("disabledLevel", TypeF32, Offset(disabledLevel, ShapeBaseData));
   addField("destroyedLevel", TypeF32, Offset(destroyedLevel, ShapeBaseData));
   addField("repairRate", TypeF32, Offset(repairRate, ShapeBaseData));
   addField("inheritEnergyFromMount", TypeBool, Offset(inheritEnergyFromMount, ShapeBaseData));
   addField("isInvincible", TypeBool, Offset(isInvincible, ShapeBaseData));
   endGroup("Damage/Energy");

   addGroup("Camera");
   addField("cameraMaxDist", TypeF32, Offset(cameraMaxDist, ShapeBaseData));
   addField("cameraMinDist", TypeF32, Offset(cameraMinDist, ShapeBaseData));
   addField("cameraDefaultFov", TypeF32, Offset(cameraDefaultFov, ShapeBaseData));
   addField("cameraMinFov", TypeF32, Offset(cameraMinFov, ShapeBaseData));
   addField("cameraMaxFov", TypeF32, Offset(cameraMaxFov, ShapeBaseData));
   addField("firstPersonOnly", TypeBool, Offset(firstPersonOnly, ShapeBaseData));
   addField("useEyePoint", TypeBool, Offset(useEyePoint, ShapeBaseData));
   addField("observeThroughObject", TypeBool, Offset(observeThroughObject, ShapeBaseData));
   endGroup("Camera");

   // The friendly images are the same eight entries under two names.
   addGroup("HUD", "Deprecated.");
   // Passing MaxSlots makes each of these an array field that script sets by index. None of the
   // HUD fields is part of the network form.
   addField("hudImageName", TypeFilename, Offset(hudImageNameFriendly, ShapeBaseData), MaxSlots);
   addField("hudImageNameFriendly", TypeFilename, Offset(hudImageNameFriendly, ShapeBaseData), MaxSlots);
   addField("hudImageNameEnemy", TypeFilename, Offset(hudImageNameEnemy, ShapeBaseData), MaxSlots);
   addField("hudRenderCenter", TypeBool, Offset(hudRenderCenter, ShapeBaseData), MaxSlots);
   addField("hudRenderModulated", TypeBool, Offset(hudRenderModulated, ShapeBaseData), MaxSlots);
   addField("hudRenderAlways", TypeBool, Offset(hudRenderAlways, ShapeBaseData), MaxSlots);
   addField("hudRenderDistance", TypeBool, Offset(hudRenderDistance, ShapeBaseData), MaxSlots);
   addField("hudRenderName", TypeBool, Offset(hudRenderName, ShapeBaseData), MaxSlots);
   endGroup("HUD");

   addGroup("Misc");
   addField("aiAvoidThis", TypeBool, Offset(aiAvoidThis, ShapeBaseData));
   addField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseData));
   endGroup("Misc");

   addGroup("Reflection");
   addField("cubeReflectorDesc", TypeRealString, Offset(cubeReflectorDesc, ShapeBaseData));
   endGroup("Reflection");

   Parent::initPersistFields();
}

// The stream has no field names or tags, so unpackData must read exactly the same items, in the
// same order and with the same types. One extra or missing bit shifts everything after it, so
// change both methods together.
void ShapeBaseData::packData(BitStream* stream)
{
   Parent::packData(stream);
   const ShapeBaseData& def = defaults();

   // The flag doubles as the value of computeCRC, and the checksum follows only when it is set.
   if (stream->writeFlag(computeCRC))
      stream->write(shapeCRC);

   stream->writeFlag(shadowEnable);
   // Sent as unsigned and cast back on reading, which returns the same value for negative sizes
   // too.
   stream->write(U32(shadowSize));
   stream->write(shadowMaxVisibleDistance);
   stream->write(shadowProjectionDistance);
   stream->write(shadowSphereAdjust);

   stream->writeString(shapeFile);
   stream->writeString(""); // a reserved second name, always empty

   writeOptional(stream, mass, def.mass);
   writeOptional(stream, drag, def.drag);
   writeOptional(stream, density, def.density);
   writeOptional(stream, maxEnergy, def.maxEnergy);
   writeOptional(stream, cameraMaxDist, def.cameraMaxDist);
   writeOptional(stream, cameraMinDist, def.cameraMinDist);
   // The default field of view is kept within the limits it is sent with.
   cameraDefaultFov = std::clamp(cameraDefaultFov, cameraMinFov, cameraMaxFov);
   // Compared after the clamp, which changes the member itself: with limits of 5 and 120, a
   // default of 150 is stored and sent as 120. The clamp needs the minimum to be no greater than
   // the maximum.
   writeOptional(stream, cameraDefaultFov, def.cameraDefaultFov);
   writeOptional(stream, cameraMinFov, def.cameraMinFov);
   writeOptional(stream, cameraMaxFov, def.cameraMaxFov);

   stream->writeString(debrisShapeName);
   stream->writeFlag(observeThroughObject);

   // Writes a reference to the datablock in place of its contents. The order of the ids and the
   // flags between them matters just as much as that of the plain values.
   DataBlockNet::writeId(stream, debris);
   stream->writeFlag(isInvincible);
   stream->writeFlag(renderWhenDestroyed);
   DataBlockNet::writeId(stream, explosion);
   DataBlockNet::writeId(stream, underwaterExplosion);

   stream->writeFlag(inheritEnergyFromMount);
   stream->writeFlag(firstPersonOnly);
   stream->writeFlag(useEyePoint);
   stream->write(cubeReflectorDesc);
}

// Reads what packData wrote, starting with the parent's part because that was written first.
void ShapeBaseData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   const ShapeBaseData& def = defaults();

   computeCRC = stream->readFlag();
   // With the flag off no checksum is in the stream, and shapeCRC keeps the value it had.
   if (computeCRC)
      stream->read(&shapeCRC);

   shadowEnable = stream->readFlag();
   // Read through an unsigned temporary, so the type matches the one that was written.
   U32 size = 0;
   stream->read(&size);
   shadowSize = S32(size);
   stream->read(&shadowMaxVisibleDistance);
   stream->read(&shadowProjectionDistance);
   stream->read(&shadowSphereAdjust);

   shapeFile = DataBlockNet::readFileName(stream);
   // The result is dropped, but the read has to stay: without it, the flag for mass would be taken
   // from the middle of this string.
   stream->readSTString(); // the reserved name

   mass = readOptional(stream, def.mass);
   drag = readOptional(stream, def.drag);
   density = readOptional(stream, def.density);
   maxEnergy = readOptional(stream, def.maxEnergy);
   cameraMaxDist = readOptional(stream, def.cameraMaxDist);
   cameraMinDist = readOptional(stream, def.cameraMinDist);
   // The field of view arrives already clamped by the sender, so it is not checked against the
   // limits again here.
   cameraDefaultFov = readOptional(stream, def.cameraDefaultFov);
   cameraMinFov = readOptional(stream, def.cameraMinFov);
   cameraMaxFov = readOptional(stream, def.cameraMaxFov);

   debrisShapeName = DataBlockNet::readFileName(stream);
   observeThroughObject = stream->readFlag();

   // Only the ids are stored. The debris and explosion pointers are left alone here and have to be
   // looked up from these ids before use.
   debrisId = DataBlockNet::readId(stream);
   isInvincible = stream->readFlag();
   renderWhenDestroyed = stream->readFlag();
   explosionId = DataBlockNet::readId(stream);
   underwaterExplosionId = DataBlockNet::readId(stream);

   inheritEnergyFromMount = stream->readFlag();
   firstPersonOnly = stream->readFlag();
   useEyePoint = stream->readFlag();
   stream->read(cubeReflectorDesc);
}
