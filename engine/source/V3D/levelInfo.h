// LevelInfo: the settings of a whole level (near clip and visible distance, decal bias, fog, the canvas
// clear colour, lightmap mixing of the advanced light manager). Server and ghost both push them into the
// engine-wide places that use them; the last one applied wins.
#pragma once

#include "core/color.h"
#include "sim/netObject.h"

class LevelInfo : public NetObject
{
   typedef NetObject Parent;

public:
   /// Every update carries the whole state.
   static constexpr U32 AllMask = 0xFFFFFFFFu;

   LevelInfo();
   ~LevelInfo() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Pushes the settings into the scene graph of this side, the decal bias, the canvas clear colour and,
   /// on a ghost, the client's light manager.
   void updateSceneGraph();
   /// Light-manager activation: "ADVLM" being activated takes the lightmap-mixing setting.
   void onLMActivate(const char* managerId, bool activated);

   F32 getNearClip() const { return mNearClip; }
   F32 getVisibleDistance() const { return mVisibleDistance; }
   F32 getDecalBias() const { return mDecalBias; }
   const ColorF& getFogColor() const { return mFogColor; }
   const ColorI& getCanvasClearColor() const { return mCanvasClearColor; }
   bool getAdvancedLightmapSupport() const { return mAdvancedLightmapSupport; }

   static void initPersistFields();
   DECLARE_CONOBJECT(LevelInfo);

private:
   F32 mNearClip = 0.1f;
   F32 mVisibleDistance = 1000.0f;
   F32 mDecalBias = 0.0015f;
   // In the order of the scene graph's fog record.
   F32 mFogDensity = 0.0f;
   F32 mFogDensityOffset = 0.0f;
   F32 mFogAtmosphereHeight = 0.0f;
   ColorF mFogColor = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   ColorI mCanvasClearColor = ColorI(255, 0, 255, 255);
   bool mAdvancedLightmapSupport = false;
};
