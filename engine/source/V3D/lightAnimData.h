// LightAnimData: the datablock that pulses or flickers a light's brightness, and LightAnimState, the
// per-light record it animates (the light, its full brightness, the period and phase, the flicker clock).
#pragma once

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"

class LightInfo;

struct LightAnimState
{
   /// Whether the animation runs; a light object's `animate` field.
   bool active = true;
   /// The brightness the animation scales.
   F32 fullBrightness = 1.0f;
   /// Seconds added to the clock.
   F32 animationPhase = 1.0f;
   F32 animationPeriod = 1.0f;
   /// The light to animate (not owned).
   LightInfo* lightInfo = nullptr;
   /// The simulation time, in seconds, up to which flicker steps were drawn.
   F32 lastFlickerTime = 0.0f;
};

class LightAnimData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// The length of one flicker step: each step gets one chance to toggle the light.
   static constexpr F32 FlickerStep = 0.032f;
   /// The most time a flicker catches up after a pause.
   static constexpr F32 MaxFlickerCatchUp = 10.0f;

   bool animEnabled = true;
   bool flicker = false;
   F32 chanceTurnOn = 0.2f;
   F32 chanceTurnOff = 0.2f;
   F32 minBrightness = 0.0f;
   F32 maxBrightness = 1.0f;

   /// Sets the brightness of the state's light for the current simulation time.
   void animate(LightAnimState* state);

   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   DECLARE_CONOBJECT(LightAnimData);
};

DefineConsoleType(TypeLightAnimDataPtr, LightAnimData*)
