// The material the projected shadows' decals draw with: the shadow texture's coverage as a darkening
// that fades with the distance below the shadow's caster ($shadowCasterPosition, $shadowLength).

new GFXSamplerStateData(BL_ProjectedShadowSampler)
{
   addressModeU = "GFXAddressClamp";
   addressModeV = "GFXAddressClamp";
   magFilter = "GFXTextureFilterLinear";
   minFilter = "GFXTextureFilterLinear";
   mipFilter = "GFXTextureFilterNone";
};

new GFXStateBlockData(BL_ProjectedShadowStateBlock)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = "GFXBlendSrcAlpha";
   blendDest = "GFXBlendInvSrcAlpha";
   zDefined = true;
   zEnable = true;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = BL_ProjectedShadowSampler;
};

new ShaderData(BL_ProjectedShadowShaderData)
{
   DXVertexShaderFile = "shaders/common/projectedShadowV.hlsl";
   DXPixelShaderFile = "shaders/common/projectedShadowP.hlsl";
   pixVersion = 2.0;
};

new CustomMaterial(BL_ProjectedShadowMaterial)
{
   // The decal hands its shadow texture to the material as the miscellaneous texture.
   texture[0] = "$miscbuff";
   shader = "BL_ProjectedShadowShaderData";
   stateBlock = BL_ProjectedShadowStateBlock;
   version = 2.0;
   translucent = true;
};
