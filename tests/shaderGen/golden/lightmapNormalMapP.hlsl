//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/lighting.hlsl"

// Features:
// Vert Position
// Base Texture
// Bumpmap
// Test Specular
// Lightmap
// Pixel Specular

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
   float3x3 worldToTangent  : TEXCOORD1;
   float2 texCoord2       : TEXCOORD4;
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
              uniform sampler2D bumpMap         : register(S1),
              uniform float4    testSpecular    : register(C0),
              uniform sampler2D lightMap        : register(S2)
)
{
   Fragout OUT;

   // Vert Position
   
   // Base Texture
   OUT.col = tex2D(diffuseMap, IN.texCoord);
   
   // Bumpmap
   float4 bumpNormal = tex2D(bumpMap, IN.texCoord);
   bumpNormal.xyz = bumpNormal.xyz * 2.0 - 1.0;
   float3 wsNormal = normalize( mul( bumpNormal.xyz, IN.worldToTangent ) );
   
   // Test Specular
   float4 specular = testSpecular;
   
   // Lightmap
   float4 lmColor = tex2D(lightMap, IN.texCoord2);
   
   // Pixel Specular
   OUT.col += specular * float4(lmColor.rgb,0) * bumpNormal.a;
   

   return OUT;
}
