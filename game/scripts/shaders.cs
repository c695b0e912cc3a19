// The shaders the engine's own renderers name: each ShaderData points at its files under shaders/.

// The two-pass blur of the off-screen target bins.
new ShaderData(BlurDepthShader)
{
   DXVertexShaderFile = "shaders/common/blurDepthV.hlsl";
   DXPixelShaderFile = "shaders/common/blurDepthP.hlsl";
   pixVersion = 2.0;
};

// The terrain's base texture: each layer's diffuse texture laid over the others by its coverage.
new ShaderData(TerrainBlendShader)
{
   DXVertexShaderFile = "shaders/common/terrain/blendTerrainV.hlsl";
   DXPixelShaderFile = "shaders/common/terrain/blendTerrainP.hlsl";
   pixVersion = 2.0;
};

// The billboards of distant shapes: the imposter bin draws them, and into the pre-pass when it runs.
new ShaderData(TSImposterShaderData)
{
   DXVertexShaderFile = "shaders/common/imposterV.hlsl";
   DXPixelShaderFile = "shaders/common/imposterP.hlsl";
   pixVersion = 2.0;
};

new ShaderData(TSImposterPrePassShaderData)
{
   DXVertexShaderFile = "shaders/common/imposterV.hlsl";
   DXPixelShaderFile = "shaders/common/imposterPrePassP.hlsl";
   pixVersion = 2.0;
};

// The debug views of interiors: each surface in one colour ($shadeColor).
new ShaderData(InteriorDebugShader)
{
   DXVertexShaderFile = "shaders/common/interiorDebugV.hlsl";
   DXPixelShaderFile = "shaders/common/interiorDebugP.hlsl";
   pixVersion = 2.0;
};

// Particle systems: the particle bin draws their quads with the first, and lays the image of those drawn
// off screen over the scene with the second.
new ShaderData(ParticlesShaderData)
{
   DXVertexShaderFile = "shaders/common/particlesV.hlsl";
   DXPixelShaderFile = "shaders/common/particlesP.hlsl";
   pixVersion = 2.0;
};

new ShaderData(OffscreenParticleCompositeShaderData)
{
   DXVertexShaderFile = "shaders/common/particleCompositeV.hlsl";
   DXPixelShaderFile = "shaders/common/particleCompositeP.hlsl";
   pixVersion = 2.0;
};
