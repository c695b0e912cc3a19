// The scattering sky's dome: its colours follow the same model as ScatterSky's sun, ambient and fog.
// It is drawn behind everything, seen from inside, without depth; stage 0 holds the night cube map.
new ShaderData(ScatterSkyShaderData)
{
   DXVertexShaderFile = "shaders/common/scatterSkyV.hlsl";
   DXPixelShaderFile = "shaders/common/scatterSkyP.hlsl";
   pixVersion = 2.0;
};

new GFXSamplerStateData(ScatterSkySampler)
{
   addressModeU = "GFXAddressClamp";
   addressModeV = "GFXAddressClamp";
   addressModeW = "GFXAddressClamp";
   magFilter = "GFXTextureFilterLinear";
   minFilter = "GFXTextureFilterLinear";
   mipFilter = "GFXTextureFilterLinear";
};

new GFXStateBlockData(ScatterSkySBData)
{
   cullDefined = true;
   cullMode = "GFXCullNone";
   zDefined = true;
   zEnable = false;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = ScatterSkySampler;
};
