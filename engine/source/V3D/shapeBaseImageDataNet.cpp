// ShapeBaseImageData's network form: the image's settings, then each named state record whole.
#include "V3D/shapeBaseImage.h"

#include "V3D/dataBlockNet.h"
#include "V3D/debris.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/projectile.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"

namespace
{
   using StateData = ShapeBaseImageData::StateData;

   /// The order the records' transitions travel in.
   constexpr S32 WireTransitionOrder[StateData::NumTransitions] = {
      StateData::OnLoadedFalse,  StateData::OnLoadedTrue,    StateData::OnAmmoFalse,   StateData::OnAmmoTrue,
      StateData::OnTargetFalse,  StateData::OnTargetTrue,    StateData::OnWetFalse,    StateData::OnWetTrue,
      StateData::OnTriggerUp,    StateData::OnTriggerDown,   StateData::OnAltTriggerUp, StateData::OnAltTriggerDown,
      StateData::OnTimeout,
   };
   // State indices are sent plus one, so that -1 (no transition) becomes 0. Five bits hold 0 to
   // 31, which covers indices -1 to 30; a higher state index would need more bits on both ends.
   constexpr S32 TransitionBits = 5;
   // Three bits hold 0 to 7, enough for the five spin values, the largest of the three enums sent
   // this way.
   constexpr S32 EnumBits = 3;
   // One of these bits is the sign, so the largest sequence index that fits is 32767.
   constexpr S32 SequenceBits = 16;
   // Colour components are sent as fractions of 0 to 1 in 127 steps, so the receiver gets a close
   // value and not the exact one.
   constexpr S32 ColorBits = 7;

   // An identity matrix, the usual case for an offset nobody set, costs a single bit.
   void writeMatrix(BitStream* stream, const MatrixF& matrix)
   {
      if (!stream->writeFlag(matrix == MatrixF(true)))
         stream->writeAffineTransform(matrix);
   }

   void readMatrix(BitStream* stream, MatrixF* matrix)
   {
      // The identity is written out explicitly, so a matrix that held something else before does
      // not keep its old value.
      if (stream->readFlag())
         matrix->identity();
      else
         stream->readAffineTransform(matrix);
   }

   // A missing sequence takes one bit; readSequence turns the cleared flag back into -1.
   void writeSequence(BitStream* stream, S32 sequence)
   {
      if (stream->writeFlag(sequence != -1))
         stream->writeSignedInt(sequence, SequenceBits);
   }

   S32 readSequence(BitStream* stream)
   {
      return stream->readFlag() ? stream->readSignedInt(SequenceBits) : -1;
   }
} // namespace

// Writes the datablock in the exact order unpackData reads it. The stream carries no field names,
// so adding, dropping or moving a write here without the same change there shifts everything that
// follows. It sends results of preload, such as crc and the sequence and node indices, so preload
// has to come first.
void ShapeBaseImageData::packData(BitStream* stream)
{
   Parent::packData(stream);
   if (stream->writeFlag(computeCRC))
      stream->write(crc);
   stream->writeString(shapeFile);
   stream->write(U32(mountPoint));
   writeMatrix(stream, mountOffset);
   writeMatrix(stream, eyeOffset);
   stream->writeFlag(correctMuzzleVector);
   stream->writeFlag(firstPerson);
   stream->write(mass);
   stream->writeFlag(usesEnergy);
   stream->write(minEnergy);
   stream->writeFlag(hasFlashSequences);
   DataBlockNet::writeId(stream, projectile);
   stream->writeFlag(cloakable);
   stream->writeRangedU32(U32(lightType), 0, NumLightTypes - 1);
   // The receiver repeats this test on the lightType it has just read, so no extra flag is needed.
   // Without a light, the remaining light settings are not sent.
   if (lightType != NoLight)
   {
      stream->write(lightRadius);
      stream->write(U32(lightDuration));
      stream->writeFloat(lightColor.red, ColorBits);
      stream->writeFloat(lightColor.green, ColorBits);
      stream->writeFloat(lightColor.blue, ColorBits);
      stream->writeFloat(lightColor.alpha, ColorBits);
   }
   stream->write(shellExitDir.x);
   stream->write(shellExitDir.y);
   stream->write(shellExitDir.z);
   stream->write(shellExitVariance);
   stream->write(shellVelocity);
   DataBlockNet::writeId(stream, casing);

   // Records go out in array order and carry no index; the position in the stream is the state
   // number. An unnamed state takes one bit, which keeps the ones after it in their places.
   for (const StateData& s : state)
   {
      if (!stream->writeFlag(s.name && s.name[0]))
         continue;
      stream->writeString(s.name);
      // Both directions walk the same order table. A new transition needs an entry in it, as the
      // language fills a missing one with 0 and that slot would then be sent twice.
      for (S32 slot : WireTransitionOrder)
         stream->writeInt(s.transition[slot] + 1, TransitionBits);
      // Zero is the common value and takes one bit; the reader sets the field to 0 before it tests
      // the flag.
      if (stream->writeFlag(s.timeoutValue != 0.0f))
         stream->write(s.timeoutValue);
      stream->writeFlag(s.waitForTimeout);
      stream->writeFlag(s.fire);
      stream->writeFlag(s.ejectShell);
      stream->writeFlag(s.scaleAnimation);
      stream->writeFlag(s.direction);
      if (stream->writeFlag(s.energyDrain != 0.0f))
         stream->write(s.energyDrain);
      stream->writeInt(s.loaded, EnumBits);
      stream->writeInt(s.spin, EnumBits);
      stream->writeInt(s.recoil, EnumBits);
      writeSequence(stream, s.sequence);
      writeSequence(stream, s.sequenceVis);
      stream->writeFlag(s.flashSequence);
      stream->writeFlag(s.ignoreLoadedForReady);
      // The id is tested first because writeRangedU32 can only carry ids inside the datablock
      // range. An emitter outside it is sent as none, and its time and node are left out with it.
      if (stream->writeFlag(s.emitter && SimDataBlock::isDataBlockId(s.emitter->getId())))
      {
         stream->writeRangedU32(s.emitter->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
         stream->write(s.emitterTime);
         // A node of -1 survives the trip: it goes out as 0xFFFFFFFF and the cast back to S32
         // restores it.
         stream->write(U32(s.emitterNode));
      }
      DataBlockNet::writeId(stream, s.sound);
   }
   stream->write(U32(maxConcurrentSounds));
   stream->write(recoilPitchFactor);
   stream->write(recoilPitchRandomize);
   stream->write(recoilYawFactor);
   stream->write(recoilYawRandomize);
}

// Reads what packData wrote, in the same order and under the same conditions. References to other
// datablocks are kept as ids, and preload looks them up later, when the objects they name can be
// found.
void ShapeBaseImageData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   computeCRC = stream->readFlag();
   if (computeCRC)
      stream->read(&crc);
   shapeFile = DataBlockNet::readFileName(stream);
   // Scratch for the signed fields that were sent as U32; each use reads into it again before
   // converting.
   U32 value = 0;
   stream->read(&value);
   mountPoint = S32(value);
   readMatrix(stream, &mountOffset);
   readMatrix(stream, &eyeOffset);
   correctMuzzleVector = stream->readFlag();
   firstPerson = stream->readFlag();
   stream->read(&mass);
   usesEnergy = stream->readFlag();
   stream->read(&minEnergy);
   hasFlashSequences = stream->readFlag();
   projectileId = DataBlockNet::readId(stream);
   cloakable = stream->readFlag();
   lightType = S32(stream->readRangedU32(0, NumLightTypes - 1));
   if (lightType != NoLight)
   {
      stream->read(&lightRadius);
      stream->read(&value);
      lightDuration = S32(value);
      lightColor.red = stream->readFloat(ColorBits);
      lightColor.green = stream->readFloat(ColorBits);
      lightColor.blue = stream->readFloat(ColorBits);
      lightColor.alpha = stream->readFloat(ColorBits);
   }
   stream->read(&shellExitDir.x);
   stream->read(&shellExitDir.y);
   stream->read(&shellExitDir.z);
   stream->read(&shellExitVariance);
   stream->read(&shellVelocity);
   casingId = DataBlockNet::readId(stream);

   for (StateData& s : state)
   {
      // A cleared flag means an unnamed state, whose record is left as it was.
      if (!stream->readFlag())
         continue;
      s.name = stream->readSTString();
      for (S32 slot : WireTransitionOrder)
         s.transition[slot] = stream->readInt(TransitionBits) - 1;
      s.timeoutValue = 0.0f;
      if (stream->readFlag())
         stream->read(&s.timeoutValue);
      s.waitForTimeout = stream->readFlag();
      s.fire = stream->readFlag();
      s.ejectShell = stream->readFlag();
      s.scaleAnimation = stream->readFlag();
      s.direction = stream->readFlag();
      s.energyDrain = 0.0f;
      if (stream->readFlag())
         stream->read(&s.energyDrain);
      s.loaded = stream->readInt(EnumBits);
      s.spin = stream->readInt(EnumBits);
      s.recoil = stream->readInt(EnumBits);
      s.sequence = readSequence(stream);
      s.sequenceVis = readSequence(stream);
      s.flashSequence = stream->readFlag();
      s.ignoreLoadedForReady = stream->readFlag();
      // preload looks an id up only while the pointer is null, so clearing both here keeps an
      // earlier emitter from surviving a new set of data.
      s.emitter = nullptr;
      s.emitterId = 0;
      if (stream->readFlag())
      {
         s.emitterId = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
         stream->read(&s.emitterTime);
         stream->read(&value);
         s.emitterNode = S32(value);
      }
      s.sound = nullptr;
      s.soundId = DataBlockNet::readId(stream);
   }
   stream->read(&value);
   maxConcurrentSounds = S32(value);
   stream->read(&recoilPitchFactor);
   stream->read(&recoilPitchRandomize);
   stream->read(&recoilYawFactor);
   stream->read(&recoilYawRandomize);
   // Tells onAdd not to rebuild the records from the script arrays, and preload to check them
   // against the shape.
   statesLoaded = true;
}
