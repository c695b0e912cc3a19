// AITurretData: the AI turret's periods, range and aiming options, and their network form.
#include "V3D/aiTurret.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(AITurretData);

// The fields are plain ones: a script write goes straight into the member, with no check or
// conversion beyond its type. A new option needs an entry here as well as in packData and
// unpackData.
void AITurretData::initPersistFields()
{
   Parent::initPersistFields();
   addField("triggerPeriodMS", TypeS32, Offset(triggerPeriodMS, AITurretData));
   addField("thinkPeriodMS", TypeS32, Offset(thinkPeriodMS, AITurretData));
   addField("triggerRadius", TypeF32, Offset(triggerRadius, AITurretData));
   addField("missRadius", TypeF32, Offset(missRadius, AITurretData));
   addField("projectileInheritVelocity", TypeF32, Offset(projectileInheritVelocity, AITurretData));
   addField("projectileVelocity", TypeF32, Offset(projectileVelocity, AITurretData));
   addField("projectileGravityMod", TypeF32, Offset(projectileGravityMod, AITurretData));
   addField("projectileBallistic", TypeBool, Offset(projectileBallistic, AITurretData));
   addField("imageSeeks", TypeBool, Offset(imageSeeks, AITurretData));
}

// The stream carries no field names, so the order and types here must match unpackData exactly.
// After the parent's data come seven 32-bit values and two one-bit flags, 226 bits in all.
void AITurretData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(triggerPeriodMS);
   stream->write(thinkPeriodMS);
   stream->write(triggerRadius);
   stream->write(missRadius);
   stream->write(projectileInheritVelocity);
   stream->write(projectileVelocity);
   stream->write(projectileGravityMod);
   stream->writeFlag(projectileBallistic);
   stream->writeFlag(imageSeeks);
}

void AITurretData::unpackData(BitStream* stream)
{
   // The parent's part was written first and must be consumed first; otherwise every later read
   // would start at the wrong bit.
   Parent::unpackData(stream);
   stream->read(&triggerPeriodMS);
   stream->read(&thinkPeriodMS);
   stream->read(&triggerRadius);
   stream->read(&missRadius);
   stream->read(&projectileInheritVelocity);
   stream->read(&projectileVelocity);
   stream->read(&projectileGravityMod);
   projectileBallistic = stream->readFlag();
   imageSeeks = stream->readFlag();
}
