// State blocks: render state is never set state by state. Callers fill a GFXStateBlockDesc (blending,
// alpha test, colour writes, culling, depth, stencil, fixed-function switches, fill mode, the 16
// samplers and the texture factor) and ask the device for the block of that description; the device keeps
// one GFXStateBlock per distinct description. Groups of a description can be left undefined so that
// descriptions layer (addDesc).
#pragma once

#include "core/color.h"
#include "core/util/refBase.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"

/// One sampler stage: addressing, filtering and the fixed-function texture-stage operations.
struct GFXSamplerStateDesc
{
   GFXTextureAddressMode addressModeU = GFXAddressWrap;
   GFXTextureAddressMode addressModeV = GFXAddressWrap;
   GFXTextureAddressMode addressModeW = GFXAddressWrap;
   GFXTextureFilterType magFilter = GFXTextureFilterLinear;
   GFXTextureFilterType minFilter = GFXTextureFilterLinear;
   GFXTextureFilterType mipFilter = GFXTextureFilterLinear;
   U32 maxAnisotropy = 1;
   F32 mipLODBias = 0.0f;
   GFXTextureOp textureColorOp = GFXTOPDisable;
   GFXTextureOp alphaOp = GFXTOPModulate;
   U32 alphaArg1 = GFXTATexture;
   U32 alphaArg2 = GFXTADiffuse;
   U32 alphaArg3 = GFXTACurrent;
   U32 colorArg1 = GFXTACurrent;
   U32 colorArg2 = GFXTATexture;
   U32 colorArg3 = GFXTACurrent;
   U32 resultArg = GFXTACurrent;
   U32 textureTransform = GFXTTFDisable;

   /// Wrapped, linear filtering, colour modulated.
   static GFXSamplerStateDesc getWrapLinear();
   /// Clamped, linear filtering, colour modulated.
   static GFXSamplerStateDesc getClampLinear();
   /// Clamped, point filtering, colour modulated.
   static GFXSamplerStateDesc getClampPoint();
};

struct GFXStateBlockDesc
{
   enum
   {
      SamplerCount = 16
   };

   bool blendDefined = false;
   bool blendEnable = false;
   GFXBlend blendSrc = GFXBlendOne;
   GFXBlend blendDest = GFXBlendOne;
   GFXBlendOp blendOp = GFXBlendOpAdd;

   bool separateAlphaBlendDefined = false;
   bool separateAlphaBlendEnable = false;
   GFXBlend separateAlphaBlendSrc = GFXBlendOne;
   GFXBlend separateAlphaBlendDest = GFXBlendZero;
   GFXBlendOp separateAlphaBlendOp = GFXBlendOpAdd;

   bool alphaDefined = false;
   bool alphaTestEnable = false;
   S32 alphaTestRef = 0;
   GFXCmpFunc alphaTestFunc = GFXCmpGreaterEqual;

   // The flags are kept in the order red, blue, green, alpha.
   bool colorWriteDefined = false;
   bool colorWriteRed = true;
   bool colorWriteBlue = true;
   bool colorWriteGreen = true;
   bool colorWriteAlpha = true;

   bool cullDefined = false;
   GFXCullMode cullMode = GFXCullCCW;

   bool zDefined = false;
   bool zEnable = true;
   bool zWriteEnable = true;
   GFXCmpFunc zFunc = GFXCmpLessEqual;
   F32 zBias = 0.0f;
   F32 zSlopeBias = 0.0f;

   bool stencilDefined = false;
   bool stencilEnable = false;
   GFXStencilOp stencilFailOp = GFXStencilOpKeep;
   GFXStencilOp stencilZFailOp = GFXStencilOpKeep;
   GFXStencilOp stencilPassOp = GFXStencilOpKeep;
   GFXCmpFunc stencilFunc = GFXCmpNever;
   S32 stencilRef = 0;
   U32 stencilMask = 0xFFFFFFFF;
   U32 stencilWriteMask = 0xFFFFFFFF;

   bool ffLighting = false;
   bool vertexColorEnable = false;
   GFXFillMode fillMode = GFXFillSolid;

   bool samplersDefined = false;
   GFXSamplerStateDesc samplers[SamplerCount];
   ColorI textureFactor = ColorI(255, 255, 255, 255);

   void setCullMode(GFXCullMode mode);
   /// Defines the depth group; zFunc is kept.
   void setZReadWrite(bool enable, bool writeEnable = true);
   void setAlphaTest(bool enable, GFXCmpFunc func = GFXCmpGreaterEqual, S32 ref = 0);
   void setBlend(bool enable, GFXBlend src = GFXBlendSrcAlpha, GFXBlend dest = GFXBlendInvSrcAlpha,
                 GFXBlendOp op = GFXBlendOpAdd);
   void setColorWrites(bool red, bool green, bool blue, bool alpha);

   /// Layers other over this description: every group other defines is copied (and becomes defined here);
   /// vertexColorEnable and fillMode are always copied, ffLighting never.
   void addDesc(const GFXStateBlockDesc& other);

   /// The field values in declared order, as the hash reads them: each bool one byte, the texture factor
   /// as its bytes red, green, blue, alpha, every other field its 32 bits little-endian.
   void serialize(Vector<U8>& out) const;
   /// The CRC-32 of the serialized values (initial value 0xFFFFFFFF, no final inversion).
   U32 getHashValue() const;
   /// Whether every field value is the same (floats compared by their bits).
   bool isSameAs(const GFXStateBlockDesc& other) const;

   /// The multi-line text that state-block listings print.
   String describeSelfText() const;
};

/// The back end's object for one description.
class GFXStateBlock : public StrongRefBase, public GFXResource
{
public:
   /// The description's hash as the back end stored it.
   virtual U32 getHashValue() const = 0;
   /// The description the block was made from.
   virtual const GFXStateBlockDesc& getDesc() const = 0;

   // Neither back end holds anything a reset could lose.
   void zombify() override {}
   void resurrect() override {}
   /// "hashvalue: 0x%x" of the description's hash.
   String describeSelf() const override;
};

typedef StrongRefPtr<GFXStateBlock> GFXStateBlockRef;
