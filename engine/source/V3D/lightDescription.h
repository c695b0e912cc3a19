// LightDescription: a datablock that describes a light for game objects that carry one without being a
// light object (projectiles): it fills a light the caller owns, animates it and draws its flare. LightState
// is what such a caller keeps: the light, its animation state and its flare state.
#pragma once

#include "V3D/lightAnimData.h"
#include "V3D/lightFlareData.h"
#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "core/color.h"

class LightManager;
class SceneState;
class SimObject;

struct LightState
{
   /// The light to fill (owned by the caller); the animation state points at it too.
   LightInfo* lightInfo = nullptr;
   LightAnimState animState;
   LightFlareState flareState;
};

class LightDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 brightness = 1.0f;
   F32 range = 5.0f;
   bool castShadows = false;
   LightAnimData* animationData = nullptr;
   F32 animationPeriod = 1.0f;
   F32 animationPhase = 1.0f;
   LightFlareData* flareData = nullptr;
   F32 flareScale = 1.0f;

   /// The ids received in the datablock's packet, resolved on preload.
   U32 animationDataId = 0;
   U32 flareDataId = 0;

   /// Fills the state's light from the fields, animates it and registers it with the manager.
   void submitLight(LightState* state, const MatrixF& transform, LightManager* manager, SimObject* owner);
   /// Draws the state's flare for the pass, when the description has one.
   void prepRender(SceneState* sceneState, LightState* state, const MatrixF& transform);
   /// Looks the received ids up for references not set yet; bad ids only print.
   bool resolveReferences();

   static void initPersistFields();
   bool preload(bool server, String& errorStr) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   DECLARE_CONOBJECT(LightDescription);
};

DefineConsoleType(TypeLightDescriptionPtr, LightDescription*)
