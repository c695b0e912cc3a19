// The materials the deferred light bin draws each light with, into the light buffer: the sun as a quad
// over the view, point and spot lights as volumes over their reach. Each reads the G-buffer ("#prepass")
// and writes through the light buffer's packing ("lightinfo"). Lights add up (additive blending); only
// pixels the pre-pass drew are lit (stencil not 0; the bin narrows the mask by lightmapping).

new ShaderData(AL_VectorLightShader)
{
   DXVertexShaderFile = "shaders/common/lighting/advanced/vectorLightV.hlsl";
   DXPixelShaderFile = "shaders/common/lighting/advanced/vectorLightP.hlsl";
   pixVersion = 2.0;
   useDevicePixVersion = true;
};

new ShaderData(AL_PointLightShader)
{
   DXVertexShaderFile = "shaders/common/lighting/advanced/convexLightV.hlsl";
   DXPixelShaderFile = "shaders/common/lighting/advanced/convexLightP.hlsl";
   pixVersion = 2.0;
   useDevicePixVersion = true;
};

new ShaderData(AL_SpotLightShader : AL_PointLightShader)
{
   defines = "SPOT_LIGHT";
};

// The sun covers the view once: no culling. No depth test: the G-buffer says where the surfaces are.
new GFXStateBlockData(AL_VectorLightState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendOne;
   blendDest = GFXBlendOne;
   zDefined = true;
   zEnable = false;
   zWriteEnable = false;
   cullDefined = true;
   cullMode = GFXCullNone;
   stencilDefined = true;
   stencilEnable = true;
   stencilFunc = GFXCmpNotEqual;
   stencilRef = 0;
   stencilFailOp = GFXStencilOpKeep;
   stencilZFailOp = GFXStencilOpKeep;
   stencilPassOp = GFXStencilOpKeep;
};

// A convex volume drawn with one side culled covers each pixel of its outline once, from outside the
// volume or inside it.
new GFXStateBlockData(AL_ConvexLightState : AL_VectorLightState)
{
   cullMode = GFXCullCW;
};

new CustomMaterial(AL_VectorLightMaterial)
{
   shader = "AL_VectorLightShader";
   stateBlock = AL_VectorLightState;
   texture[0] = "#prepass";
   target = "lightinfo";
   version = 2.0;
};

new CustomMaterial(AL_PointLightMaterial)
{
   shader = "AL_PointLightShader";
   stateBlock = AL_ConvexLightState;
   texture[0] = "#prepass";
   target = "lightinfo";
   version = 2.0;
};

// A spot light's shadow map comes from the light manager in the light's own slot.
new CustomMaterial(AL_SpotLightMaterial : AL_PointLightMaterial)
{
   shader = "AL_SpotLightShader";
   texture[1] = "$dynamiclight";
};
