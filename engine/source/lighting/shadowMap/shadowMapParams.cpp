// Shadow settings: fitting them to the light, their network form and the choice of map.
#include "lighting/shadowMap/shadowMapParams.h"

#include "core/stream/bitStream.h"
#include "lighting/lightInfoExTypes.h"
#include "lighting/shadowMap/cubeLightShadowMap.h"
#include "lighting/shadowMap/dualParaboloidLightShadowMap.h"
#include "lighting/shadowMap/paraboloidLightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/singleLightShadowMap.h"

#include <algorithm>

namespace
{
   // The table below is built with ShadowType_Count as its length, so a new shadow type needs an
   // entry here as well.
   const EnumTable::Enums gShadowTypeEnums[] = {
      {ShadowType_Spot, "Spot"},
      {ShadowType_PSSM, "PSSM"},
      {ShadowType_Paraboloid, "Paraboloid"},
      {ShadowType_DualParaboloidSinglePass, "DualParaboloidSinglePass"},
      {ShadowType_DualParaboloid, "DualParaboloid"},
      {ShadowType_CubeMap, "CubeMap"},
   };
}

const EnumTable gShadowTypeTable(ShadowType_Count, gShadowTypeEnums);

const LightInfoExType& ShadowMapParams::Type = ShadowMapParamsType;

ShadowMapParams::ShadowMapParams(LightInfo* light) : mLight(light)
{
}

ShadowMapParams::~ShadowMapParams()
{
   deleteShadowMap();
}

// Resets the pointer as well as deleting, so getOrCreateShadowMap builds a fresh map on its next
// call and a second delete does nothing.
void ShadowMapParams::deleteShadowMap()
{
   delete mShadowMap;
   mShadowMap = nullptr;
}

// Works on copies and changes no member, which lets the const packUpdate share these rules with
// _validate. Settings without a light are treated as those of a directional one.
ShadowMapParams::Fitted ShadowMapParams::fitted(ShadowType type, S32 size, S32 splits) const
{
   const LightInfo::Type lightType = mLight ? mLight->type : LightInfo::Vector;
   // A point light keeps its paraboloid and cube types and only trades the two it cannot use; spot
   // and directional lights have a single type each, whatever was asked for.
   if (lightType == LightInfo::Point && (type == ShadowType_Spot || type == ShadowType_PSSM))
      type = ShadowType_DualParaboloidSinglePass;
   else if (lightType == LightInfo::Spot)
      type = ShadowType_Spot;
   else if (lightType == LightInfo::Vector)
      type = ShadowType_PSSM;

   if (lightType == LightInfo::Vector)
   {
      // The split count is clamped first because the size limit depends on it. Asking for 6 splits
      // of 4096 gives 4 splits of 2048, a two by two atlas 4096 wide; 3 splits lie side by side,
      // so 1024 each makes it 3072 wide.
      splits = std::clamp(splits, 1, 4);
      // The splits share one atlas texture, so fewer fit at the larger sizes.
      const S32 limit = splits == 3 ? 1024 : (splits == 1 ? 4096 : 2048);
      size = std::clamp(size, 32, limit);
   }
   else
   {
      size = std::clamp(size, 32, 4096);
      splits = 1;
   }
   return Fitted{type, size, splits};
}

void ShadowMapParams::_validate()
{
   const Fitted fit = fitted(shadowType, texSize, numSplits);
   shadowType = fit.shadowType;
   texSize = fit.texSize;
   numSplits = fit.numSplits;
}

void ShadowMapParams::packUpdate(BitStream* stream) const
{
   // Sends the fitted values while the members stay untouched. The order and widths of the writes
   // must match the reads in unpackUpdate exactly, or every later value in the stream is misread.
   const Fitted fit = fitted(shadowType, texSize, numSplits);
   stream->writeInt(fit.shadowType, 8);
   stream->write(attenuationRatio.x);
   stream->write(attenuationRatio.y);
   stream->write(attenuationRatio.z);
   stream->write(U32(fit.texSize));
   stream->write(U32(fit.numSplits));
   stream->write(logWeight);
   stream->write(overDarkFactor.x);
   stream->write(overDarkFactor.y);
   stream->write(overDarkFactor.z);
   stream->write(overDarkFactor.w);
   stream->write(fadeStartDistance);
   stream->writeFlag(lastSplitTerrainOnly);
   stream->write(splitFadeDistances.x);
   stream->write(splitFadeDistances.y);
   stream->write(splitFadeDistances.z);
   stream->write(splitFadeDistances.w);
   stream->write(shadowDistance);
   stream->write(shadowSoftness);
}

void ShadowMapParams::unpackUpdate(BitStream* stream)
{
   const S32 typeRead = stream->readInt(8);
   stream->read(&attenuationRatio.x);
   stream->read(&attenuationRatio.y);
   stream->read(&attenuationRatio.z);
   U32 size = 0, splits = 0;
   stream->read(&size);
   stream->read(&splits);
   stream->read(&logWeight);
   stream->read(&overDarkFactor.x);
   stream->read(&overDarkFactor.y);
   stream->read(&overDarkFactor.z);
   stream->read(&overDarkFactor.w);
   stream->read(&fadeStartDistance);
   lastSplitTerrainOnly = stream->readFlag();
   stream->read(&splitFadeDistances.x);
   stream->read(&splitFadeDistances.y);
   stream->read(&splitFadeDistances.z);
   stream->read(&splitFadeDistances.w);
   stream->read(&shadowDistance);
   stream->read(&shadowSoftness);

   // The sizes come from the wire: clamp them as unsigned values first so that a huge one stays huge
   // rather than turning negative.
   texSize = S32(std::min<U32>(size, 4096));
   numSplits = S32(std::min<U32>(splits, 4));
   // An unknown type would index the per-type tables of the shadow materials; keep the current one.
   const ShadowType before = shadowType;
   ShadowType wanted = (typeRead >= 0 && typeRead < ShadowType_Count) ? ShadowType(typeRead) : shadowType;
   shadowType = wanted;
   _validate();
   // Compared after validation, so a type that is fitted back to the current one keeps its map. A
   // point light on DualParaboloidSinglePass that receives PSSM ends on the same type and deletes
   // nothing.
   if (shadowType != before)
      deleteShadowMap();
}

LightShadowMap* ShadowMapParams::getOrCreateShadowMap()
{
   // An existing map is returned even if castShadows has since been turned off, so callers that
   // care must test the flag themselves, as the shadow map pass does.
   if (mShadowMap)
      return mShadowMap;
   if (!mLight || !mLight->castShadows)
      return nullptr;
   switch (mLight->type)
   {
   case LightInfo::Spot:
      mShadowMap = new SingleLightShadowMap(mLight);
      break;
   case LightInfo::Vector:
      mShadowMap = new PSSMLightShadowMap(mLight);
      break;
   case LightInfo::Point:
      // Only point lights consult shadowType; both dual paraboloid types share one class, which is
      // also the fallback.
      if (shadowType == ShadowType_CubeMap)
         mShadowMap = new CubeLightShadowMap(mLight);
      else if (shadowType == ShadowType_Paraboloid)
         mShadowMap = new ParaboloidLightShadowMap(mLight);
      else
         mShadowMap = new DualParaboloidLightShadowMap(mLight);
      break;
   default:
      break;
   }
   return mShadowMap;
}
