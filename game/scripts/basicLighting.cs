// What the basic lighting mode's projected shadows draw with: their own render pass, whose one mesh bin
// the light manager makes draw each mesh with the shadow version of its material, and the filter that
// softens the shadow textures of objects near the camera.

new RenderPassManager(BL_ProjectedShadowRPM);
BL_ProjectedShadowRPM.addManager(new RenderMeshMgr() { renderOrder = 0.5; processAddOrder = 0.5; });

new GFXSamplerStateData(BL_ShadowFilterSampler)
{
   addressModeU = "GFXAddressClamp";
   addressModeV = "GFXAddressClamp";
   magFilter = "GFXTextureFilterPoint";
   minFilter = "GFXTextureFilterPoint";
   mipFilter = "GFXTextureFilterNone";
};

new GFXStateBlockData(BL_ShadowFilterStateBlock)
{
   zDefined = true;
   zEnable = false;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = BL_ShadowFilterSampler;
};

new ShaderData(BL_ShadowFilterShaderData)
{
   DXVertexShaderFile = "shaders/common/shadowFilterV.hlsl";
   DXPixelShaderFile = "shaders/common/shadowFilterP.hlsl";
   pixVersion = 2.0;
};

// Run by the shadows themselves, never by the post-effect manager.
new PostEffect(BL_ShadowFilterPostFx)
{
   requirements = "None";
   shader = "BL_ShadowFilterShaderData";
   stateBlock = BL_ShadowFilterStateBlock;
   texture[0] = "$inTex";
   target = "$outTex";
   targetFormat = "GFXFormatR8G8B8A8";
};
