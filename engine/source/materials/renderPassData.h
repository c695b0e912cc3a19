// What the texturing features hand to a processed material while its passes are built: the textures a
// material stage loaded, looked up by feature type, and the record of one render pass (its texture
// slots with the type code that says what each slot binds at draw time, the texture-coordinate
// registers its features use, and the features themselves).
#pragma once

#include "core/util/refBase.h"
#include "core/util/tVector.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "shaderGen/featureSet.h"

class GFXCubemap;
class MatTextureTarget;
class MaterialFeatureType;

/// The textures of one material stage, each under the feature type that samples it, and the stage's
/// cube map.
class MaterialStageData
{
public:
   /// The texture stored under the type; null when none is.
   GFXTextureObject* getTex(const MaterialFeatureType& type) const;
   /// Stores (or replaces) the texture of the type, with a reference of its own.
   void setTex(const MaterialFeatureType& type, const GFXTexHandle& texture);
   GFXCubemap* getCubemap() const { return mCubemap; }
   void setCubemap(GFXCubemap* cubemap) { mCubemap = cubemap; }
   void clear();
   /// Whether the stage holds any texture.
   bool hasValidTex() const;
   /// Adds the feature type of every texture the stage holds.
   void getFeatureSet(FeatureSet* outFeatures) const;

private:
   struct Entry
   {
      const MaterialFeatureType* type;
      GFXTexHandle texture;
   };
   Vector<Entry> mTextures;
   GFXCubemap* mCubemap = nullptr; ///< not owned
};

/// One pass of a processed material.
class RenderPassData
{
public:
   /// Texture slots a pass holds.
   static constexpr U32 MaxTextures = 8;
   /// The state blocks of a pass, one for each combination of the four draw conditions below.
   static constexpr U32 StateBlockCount = 16;
   enum StateBit : U32
   {
      STATE_REFLECT = 1 << 0,     ///< a reflection pass
      STATE_TRANSLUCENT = 1 << 1, ///< a translucent material, or a faded object
      STATE_GLOW = 1 << 2,        ///< drawn by the glow bin
      STATE_WIREFRAME = 1 << 3,
   };

   /// What a texture slot binds when the pass is drawn.
   enum TexType : U32
   {
      Standard = 0,        ///< the slot's texture (an animated material's current frame instead)
      Specular = 1,        ///< the slot's texture; set by the specular map
      NormalMap = 3,       ///< the slot's texture; set by the normal-map features
      Cube = 5,            ///< the pass cube map
      SceneCube = 6,       ///< the cube map of the object being drawn
      Lightmap = 7,        ///< the lightmap of the object being drawn
      ToneMap = 8,         ///< the slot's texture, with the tone-map constant set to the slot number
      BackBuffer = 10,     ///< the back buffer
      ReflectBuffer = 11,  ///< the reflection of the object being drawn (custom materials)
      Misc = 12,           ///< the misc texture of the object being drawn (custom materials)
      DynamicLight = 13,   ///< left to the light manager (custom materials)
      DynamicLightMask = 18, ///< left to the light manager (custom materials)
      NormalizeCube = 19,  ///< the shared normalisation cube map
      TexTarget = 20,      ///< a named texture target
   };

   RenderPassData() = default;
   virtual ~RenderPassData() = default;

   /// Releases the textures, targets and state blocks, zeroes the counts and codes and empties the
   /// feature data.
   virtual void reset();

   /// Puts texture into the slot at *texIndex, sets that slot's code unless typeCode is KeepType, and
   /// moves *texIndex on. A pass that is full takes nothing: false, and *texIndex stays.
   bool bindTexture(U32* texIndex, GFXTextureObject* texture, U32 typeCode = KeepType);
   static constexpr U32 KeepType = ~0u;

   GFXTexHandle mTexSlot[MaxTextures];
   /// The named target a slot of code TexTarget binds; reads null once the target is gone.
   WeakRefPtr<MatTextureTarget> mTexTarget[MaxTextures];
   U32 mTexType[MaxTextures] = {};
   GFXCubemap* mCubeMap = nullptr; ///< not owned
   U32 mNumTex = 0;                ///< slots in use
   U32 mNumTexReg = 0;             ///< texture-coordinate registers of the pass's features
   /// `features`: the pass's; `materialFeatures`: every feature of the stage.
   FeatureData mFeatureData;
   bool mGlow = false;
   S32 mBlendOp = 0;
   U32 mStageNum = 0;
   GFXStateBlockRef mRenderStates[StateBlockCount];
};
