// The shaders the engine's own renderers name: each ShaderData points at its files under shaders/.

// The two-pass blur of the off-screen target bins.
new ShaderData(BlurDepthShader)
{
   DXVertexShaderFile = "shaders/common/blurDepthV.hlsl";
   DXPixelShaderFile = "shaders/common/blurDepthP.hlsl";
   pixVersion = 2.0;
};
