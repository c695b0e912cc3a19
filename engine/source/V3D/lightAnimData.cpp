// LightAnimData: its fields, its network form and the pulse and flicker of a light's brightness.
#include "V3D/lightAnimData.h"

#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "lighting/lightInfo.h"
#include "math/mRandom.h"

#include <cmath>

IMPLEMENT_CO_DATABLOCK_V1(LightAnimData);

ConsoleDataBlockPtrType(TypeLightAnimDataPtr, LightAnimData)

void LightAnimData::initPersistFields()
{
   addField("animEnabled", TypeBool, Offset(animEnabled, LightAnimData));
   addField("flicker", TypeBool, Offset(flicker, LightAnimData));
   addField("chanceTurnOn", TypeF32, Offset(chanceTurnOn, LightAnimData));
   addField("chanceTurnOff", TypeF32, Offset(chanceTurnOff, LightAnimData));
   addField("minBrightness", TypeF32, Offset(minBrightness, LightAnimData));
   addField("maxBrightness", TypeF32, Offset(maxBrightness, LightAnimData));
   Parent::initPersistFields();
}

void LightAnimData::animate(LightAnimState* state)
{
   LightInfo* light = state->lightInfo;
   if (!light)
      return;
   if (!animEnabled)
   {
      light->brightness = state->fullBrightness;
      return;
   }

   const F32 t = F32(U32(Sim::getCurrentTime())) / 1000.0f;
   if (!flicker)
   {
      // The angle is in radians without a factor of pi: a period of 1 repeats every pi seconds.
      const F32 s = std::sin(2.0f * (state->animationPhase + t) / state->animationPeriod) * 0.5f + 0.5f;
      light->brightness = ((1.0f - s) * minBrightness + s * maxBrightness) * state->fullBrightness;
      return;
   }

   F32 elapsed = t - state->lastFlickerTime;
   if (elapsed > MaxFlickerCatchUp)
      elapsed = MaxFlickerCatchUp;
   else if (elapsed <= 0.0f)
      elapsed = 0.0f;

   const bool on = light->brightness > 0.0f;
   const F32 target = on ? 0.0f : state->fullBrightness;
   const F32 chance = on ? chanceTurnOff : chanceTurnOn;
   // One draw per whole step since the last call; a toggle uses up the rest of the time.
   while (elapsed > FlickerStep)
   {
      if (globalRandom.randF() < chance)
      {
         light->brightness = target;
         elapsed = 0.0f;
         break;
      }
      elapsed -= FlickerStep;
   }
   state->lastFlickerTime = t - elapsed;
}

void LightAnimData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeFlag(animEnabled);
   stream->writeFlag(flicker);
   stream->write(chanceTurnOn);
   stream->write(chanceTurnOff);
   stream->write(minBrightness);
   stream->write(maxBrightness);
}

void LightAnimData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   animEnabled = stream->readFlag();
   flicker = stream->readFlag();
   stream->read(&chanceTurnOn);
   stream->read(&chanceTurnOff);
   stream->read(&minBrightness);
   stream->read(&maxBrightness);
}
