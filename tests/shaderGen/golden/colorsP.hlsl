//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Vert Position
// Base Texture
// Diffuse Color
// Color Multiply
// Specular Map
// Glow Mask
// Visibility

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform sampler2D diffuseMap      : register(S0),
              uniform float4    diffuseMaterialColor : register(C0),
              uniform float4    colorMultiply   : register(C1),
              uniform sampler2D specularMap     : register(S1),
              uniform float     visibility      : register(C2)
)
{
   Fragout OUT;

   // Vert Position
   
   // Base Texture
   OUT.col = tex2D(diffuseMap, IN.texCoord);
   
   // Diffuse Color
   OUT.col += diffuseMaterialColor;
   
   // Color Multiply
   OUT.col.rgb = lerp(OUT.col.rgb, colorMultiply.rgb, colorMultiply.a);
   
   // Specular Map
   float4 specularColor = tex2D(specularMap, IN.texCoord);
   
   // Glow Mask
   OUT.col.rgb = 0;
   
   // Visibility
   OUT.col.w *= visibility;
   

   return OUT;
}
