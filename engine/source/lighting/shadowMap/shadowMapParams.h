// ShadowMapParams: a light's shadow settings under the deferred light manager, carried as a light extension
// and sent from server to client with the light, and the owner of the light's shadow map. The kind of map
// follows from the light's type and the shadow type; settings that do not fit the light are brought into
// range by _validate, which every field setter, every pack and every unpack runs.
#pragma once

#include "console/dynamicTypes.h"
#include "lighting/lightInfo.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class LightShadowMap;

enum ShadowType : S32
{
   ShadowType_Spot = 0,
   ShadowType_PSSM = 1,
   ShadowType_Paraboloid = 2,
   ShadowType_DualParaboloidSinglePass = 3,
   ShadowType_DualParaboloid = 4,
   ShadowType_CubeMap = 5,
   ShadowType_Count = 6,
};

/// The names of the shadow types, for the light field "shadowType".
extern const EnumTable gShadowTypeTable;

class ShadowMapParams : public LightInfoEx
{
public:
   static const LightInfoExType& Type;

   explicit ShadowMapParams(LightInfo* light);
   ~ShadowMapParams() override;
   ShadowMapParams(const ShadowMapParams&) = delete;
   ShadowMapParams& operator=(const ShadowMapParams&) = delete;

   const LightInfoExType& getType() const override { return Type; }
   /// Validates, then writes every setting.
   void packUpdate(BitStream* stream) const override;
   /// Reads every setting; a new shadow type drops the map so the next update makes the new kind. A type
   /// outside the known ones keeps the current type; the result is validated.
   void unpackUpdate(BitStream* stream) override;

   /// Brings the shadow type, the texture size and the split count into what the light's type allows.
   void _validate();

   /// The light's map, made on first request; null when the light casts no shadows or its type has no
   /// kind of map.
   LightShadowMap* getOrCreateShadowMap();
   /// The map if one was made.
   LightShadowMap* getShadowMap() const { return mShadowMap; }
   LightInfo* getLight() const { return mLight; }

   S32 texSize = 512;
   Point3F attenuationRatio = Point3F(0.0f, 1.0f, 1.0f);
   ShadowType shadowType = ShadowType_Spot;
   Point4F overDarkFactor = Point4F(2000.0f, 1000.0f, 500.0f, 100.0f);
   F32 shadowDistance = 400.0f;
   F32 shadowSoftness = 0.15f;
   S32 numSplits = 4;
   F32 logWeight = 0.91f;
   F32 fadeStartDistance = 0.0f; ///< 0: the middle of the last split
   bool lastSplitTerrainOnly = false;
   Point4F splitFadeDistances = Point4F(10.0f, 20.0f, 30.0f, 40.0f);

private:
   /// The shadow type, texture size and split count the light's type allows for the given ones.
   struct Fitted
   {
      ShadowType shadowType;
      S32 texSize;
      S32 numSplits;
   };
   Fitted fitted(ShadowType type, S32 size, S32 splits) const;
   void deleteShadowMap();

   LightShadowMap* mShadowMap = nullptr;
   LightInfo* mLight;
};
