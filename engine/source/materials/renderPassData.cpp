// Stage textures and render passes of processed materials
#include "materials/renderPassData.h"

#include "console/console.h"

// Types are matched by address, so an entry is found only through the same type object it was
// stored under. An entry whose handle is empty also gives null.
GFXTextureObject* MaterialStageData::getTex(const MaterialFeatureType& type) const
{
   for (const Entry& entry : mTextures)
      if (entry.type == &type)
         return entry.texture.getPointer();
   return nullptr;
}

void MaterialStageData::setTex(const MaterialFeatureType& type, const GFXTexHandle& texture)
{
   // Overwriting in place keeps one entry per type; getTex stops at the first match and would
   // otherwise return the old texture.
   for (Entry& entry : mTextures)
      if (entry.type == &type)
      {
         entry.texture = texture;
         return;
      }
   mTextures.push_back(Entry{&type, texture});
}

bool MaterialStageData::hasValidTex() const
{
   // An entry may hold an empty handle, so a non-empty list proves nothing. The cube map is not
   // counted.
   for (const Entry& entry : mTextures)
      if (entry.texture.isValid())
         return true;
   return false;
}

void MaterialStageData::getFeatureSet(FeatureSet* outFeatures) const
{
   for (const Entry& entry : mTextures)
      if (entry.texture.isValid())
         outFeatures->addFeature(*entry.type);
}

void MaterialStageData::clear()
{
   mTextures.clear();
   mCubemap = nullptr;
}

void RenderPassData::reset()
{
   // Covers every slot rather than the first mNumTex, because bindTexture fills slots without
   // updating that count.
   for (U32 i = 0; i < MaxTextures; ++i)
   {
      mTexSlot[i].free();
      mTexTarget[i] = WeakRefPtr<MatTextureTarget>();
      mTexType[i] = Standard;
   }
   for (GFXStateBlockRef& block : mRenderStates)
      block = nullptr;
   mCubeMap = nullptr;
   mNumTex = 0;
   mNumTexReg = 0;
   mFeatureData.features.clear();
   mFeatureData.materialFeatures.clear();
   mGlow = false;
   mBlendOp = 0;
   mStageNum = 0;
}

bool RenderPassData::bindTexture(U32* texIndex, GFXTextureObject* texture, U32 typeCode)
{
   if (*texIndex >= MaxTextures)
   {
      // A shader would sample a unit the pass cannot fill; the pass stays as it is rather than writing
      // past its slots.
      Con::errorf("RenderPassData::bindTexture - a pass holds %u textures at most", MaxTextures);
      return false;
   }
   mTexSlot[*texIndex] = texture;
   // With KeepType, a code set beforehand survives; after reset that is Standard.
   if (typeCode != KeepType)
      mTexType[*texIndex] = typeCode;
   // From 7 this moves to 8, and the next call is refused.
   ++*texIndex;
   return true;
}
