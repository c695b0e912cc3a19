// The mission's materials: the terrain's two painted layers, the building's surfaces, the shapes' skins,
// the water's surface and the scorch decal. Their pictures are made in the build under art/.

new TerrainMaterial(OutpostGrass) { internalName = "grass"; diffuseMap = "art/terrains/grass"; diffuseSize = 64; };
new TerrainMaterial(OutpostRock) { internalName = "rock"; diffuseMap = "art/terrains/rock"; diffuseSize = 48; };

new Material(StoneWallMaterial) { mapTo = "stone_wall"; diffuseMap[0] = "art/interiors/stone_wall"; };
new Material(OakFloorMaterial) { mapTo = "oak_floor"; diffuseMap[0] = "art/interiors/oak_floor"; };
new Material(SlateRoofMaterial) { mapTo = "slate_roof"; diffuseMap[0] = "art/interiors/slate_roof"; };

new Material(CrateMaterial) { mapTo = "crate.png"; diffuseMap[0] = "art/shapes/crate"; };
new Material(MetalMaterial) { mapTo = "metal.png"; diffuseMap[0] = "art/shapes/metal"; };

// The water's surface, in both lighting modes: its own shaders blend the plane's reflection over its colour.
new ShaderData(OutpostWaterShader)
{
   DXVertexShaderFile = "shaders/common/water/waterV.hlsl";
   DXPixelShaderFile = "shaders/common/water/waterP.hlsl";
   pixVersion = 2.0;
};

new GFXSamplerStateData(OutpostWaterRippleSampler)
{
   addressModeU = "GFXAddressWrap";
   addressModeV = "GFXAddressWrap";
   magFilter = "GFXTextureFilterLinear";
   minFilter = "GFXTextureFilterLinear";
   mipFilter = "GFXTextureFilterLinear";
};

new GFXSamplerStateData(OutpostWaterReflectSampler)
{
   addressModeU = "GFXAddressClamp";
   addressModeV = "GFXAddressClamp";
   magFilter = "GFXTextureFilterLinear";
   minFilter = "GFXTextureFilterLinear";
   mipFilter = "GFXTextureFilterNone";
};

new GFXStateBlockData(OutpostWaterState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendSrcAlpha;
   blendDest = GFXBlendInvSrcAlpha;
   cullDefined = true;
   cullMode = "GFXCullNone";
   zDefined = true;
   zEnable = true;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = OutpostWaterRippleSampler;
   samplerStates[1] = OutpostWaterReflectSampler;
};

new CustomMaterial(Water)
{
   shader = "OutpostWaterShader";
   stateBlock = OutpostWaterState;
   texture[0] = "art/textures/ripples";
   texture[1] = "$reflectbuff";
   version = 2.0;
};
new CustomMaterial(WaterBasic : Water) {};
new CustomMaterial(UnderWater : Water) {};
new CustomMaterial(UnderWaterBasic : Water) {};

new Material(ScorchMaterial) { mapTo = "ScorchMaterial"; diffuseMap[0] = "art/textures/scorch"; translucent = true; };
