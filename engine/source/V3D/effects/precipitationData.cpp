// PrecipitationData: the sound, the drop and splash textures and shaders, the atlas layouts, and their
// network form.
#include "V3D/effects/precipitation.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(PrecipitationData);
ConsoleDataBlockPtrType(TypePrecipitationDataPtr, PrecipitationData)

void PrecipitationData::initPersistFields()
{
   addField("soundProfile", TypeSFXProfilePtr, Offset(soundProfile, PrecipitationData));
   addField("dropTexture", TypeFilename, Offset(dropTexture, PrecipitationData));
   addField("dropShader", TypeString, Offset(dropShader, PrecipitationData));
   addField("splashTexture", TypeFilename, Offset(splashTexture, PrecipitationData));
   addField("splashShader", TypeString, Offset(splashShader, PrecipitationData));
   addField("dropsPerSide", TypeS32, Offset(dropsPerSide, PrecipitationData));
   addField("splashesPerSide", TypeS32, Offset(splashesPerSide, PrecipitationData));
   Parent::initPersistFields();
}

// Returns true even when the lookup below fails: the failure is only logged, and the datablock is
// registered with soundProfile still null.
bool PrecipitationData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Runs only where an id came in through unpackData and no profile is set; soundId 0 means no
   // sound was sent.
   if (!soundProfile && soundId != 0 && !Sim::findObject(SimObjectId(soundId), soundProfile))
      Con::errorf("Error, unable to load sound profile for precipitation datablock");
   return true;
}

// The order and width of these writes are the format that unpackData reads back, so both must
// change together, with the parent's data first.
void PrecipitationData::packData(BitStream* stream)
{
   Parent::packData(stream);
   if (stream->writeFlag(soundProfile))
      stream->writeRangedU32(soundProfile->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   // The text fields may be null; they go out as empty strings so the reader gets four strings
   // either way.
   for (const char* text : {dropTexture, dropShader, splashTexture, splashShader})
      stream->writeString(text ? text : "");
   // Sent unclamped, zero and negatives included; dropFramesPerSide and splashFramesPerSide raise
   // them to 1 where they are used.
   stream->write(dropsPerSide);
   stream->write(splashesPerSide);
}

void PrecipitationData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // Only the id is stored here; onAdd turns it into a profile.
   soundId = stream->readFlag() ? stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast) : 0;
   for (const char** text : {&dropTexture, &dropShader, &splashTexture, &splashShader})
      *text = stream->readSTString();
   stream->read(&dropsPerSide);
   stream->read(&splashesPerSide);
}
