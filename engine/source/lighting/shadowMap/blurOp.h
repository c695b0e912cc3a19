// BlurOp: blurs a render-target texture in place with a separable two-pass shader named by a ShaderData:
// a horizontal pass from the source into a scratch texture of the same size, then a vertical pass back
// into the source. The off-screen target bins soften their targets with it.
//
// The shader is content. It receives "$modelview" (identity), "$texSize" (the width and the height, as
// a float2) and "$blurDimension" ((1, 0) for the horizontal pass, (0, 1) for the vertical one), reads the
// texture on sampler 0 with clamped linear filtering, and draws with depth test and depth writes off.
#pragma once

#include "core/util/str.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"

class GFXTextureObject;

class BlurOp
{
public:
   BlurOp() = default;
   virtual ~BlurOp();
   BlurOp(const BlurOp&) = delete;
   BlurOp& operator=(const BlurOp&) = delete;

   /// Takes the shader of the ShaderData of that name and the size of the textures to blur; false (with
   /// "Couldn't find blur shader data!" when the name is no ShaderData) when there is no shader.
   bool init(const String& shaderDataName, S32 width, S32 height);
   /// Blurs source, through scratch, back into source; both of the size given to init. Does nothing
   /// without a shader.
   virtual void process(GFXTextureObject* source, GFXTextureObject* scratch);

private:
   GFXShaderRef mShader;
   GFXShaderConstBufferRef mShaderConsts;
   GFXShaderConstHandle* mModelViewSC = nullptr;
   GFXShaderConstHandle* mTexSizeSC = nullptr;
   GFXShaderConstHandle* mBlurDimensionSC = nullptr;
   GFXStateBlockRef mStateBlock;
   GFXTextureTargetRef mRenderTarget;
   S32 mWidth = 0;
   S32 mHeight = 0;
};
