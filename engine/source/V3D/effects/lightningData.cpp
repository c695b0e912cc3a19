// LightningData: the thunder and strike sounds, the strike textures, and their network form.
#include "V3D/effects/lightning.h"

#include "V3D/dataBlockNet.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxTextureProfile.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

#include <algorithm>
#include <functional>

// Sounds cross the network as ids and become pointers again in steps: unpackData stores the ids,
// onAdd looks them up, and preload packs the thunder slots and counts them. Lightning picks its
// thunder by that count, so preload must have run before any thunder can play. Textures travel as
// names and are loaded in preload on clients only.
IMPLEMENT_CO_DATABLOCK_V1(LightningData);

void LightningData::initPersistFields()
{
   addField("strikeSound", TypeSFXProfilePtr, Offset(strikeSound, LightningData));
   addField("thunderSounds", TypeSFXProfilePtr, Offset(thunderSounds, LightningData), MaxThunders);
   addField("strikeTextures", TypeString, Offset(strikeTextures, LightningData), MaxTextures);
   Parent::initPersistFields();
}

bool LightningData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Slots already holding a sound, as when set by script, are left alone, and an id of -1 means
   // none was sent. A failed lookup is logged but does not refuse the datablock.
   for (S32 i = 0; i < MaxThunders; i++)
      if (!thunderSounds[i] && thunderSoundIds[i] != -1 &&
          !Sim::findObject(SimObjectId(thunderSoundIds[i]), thunderSounds[i]))
         Con::errorf("LightningData::onAdd: Invalid packet, bad datablockId(sound: %d", thunderSoundIds[i]);
   if (!strikeSound && strikeSoundId != -1 && !Sim::findObject(SimObjectId(strikeSoundId), strikeSound))
      Con::errorf("LightningData::onAdd: Invalid packet, bad datablockId(sound: %d", strikeSoundId);
   return true;
}

bool LightningData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Set sounds first, so a random index below numThunders always names one.
   std::stable_partition(std::begin(thunderSounds), std::end(thunderSounds),
                         [](SFXProfile* sound) { return sound != nullptr; });
   // Counts the leading filled slots: sounds in slots 0 and 2 have moved to 0 and 1, giving 2. The
   // order among them is kept.
   numThunders = 0;
   while (numThunders < U32(MaxThunders) && thunderSounds[numThunders])
      numThunders++;
   if (!server)
      for (S32 i = 0; i < MaxTextures; i++)
      {
         // An unset name leaves its handle empty and is no error.
         if (!strikeTextures[i] || !strikeTextures[i][0])
            continue;
         const String desc = String::ToString("%s() - strikeTextures[%d] (line %d)", "LightningData::preload", i, 262);
         strikeTextureHandles[i].set(strikeTextures[i], &GFXDefaultStaticDiffuseProfile, desc);
      }
   return true;
}

// Writes the eight thunder sounds, the strike sound and the eight names without any count, so the
// array sizes are part of the format and unpackData must read in the same order.
void LightningData::packData(BitStream* stream)
{
   Parent::packData(stream);
   for (SFXProfile* sound : thunderSounds)
      DataBlockNet::writeId(stream, sound);
   DataBlockNet::writeId(stream, strikeSound);
   for (const char* name : strikeTextures)
      stream->writeString(name ? name : "");
}

void LightningData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   for (S32& id : thunderSoundIds)
   {
      const U32 read = DataBlockNet::readId(stream);
      // A received 0 means no sound and becomes the -1 that onAdd skips.
      id = read ? S32(read) : -1;
   }
   const U32 strike = DataBlockNet::readId(stream);
   strikeSoundId = strike ? S32(strike) : -1;
   for (const char*& name : strikeTextures)
      name = stream->readSTString();
}
