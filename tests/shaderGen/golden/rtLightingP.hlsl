//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/lighting.hlsl"

// Features:
// Vert Position
// RT Lighting
// Pixel Specular

struct ConnectData
{
   float3 wsNormal        : TEXCOORD0;
   float3 wsPosition      : TEXCOORD1;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform float3    eyePosWorld     : register(C0)
)
{
   Fragout OUT;

   // Vert Position
   
   // RT Lighting
   IN.wsNormal = normalize( half3( IN.wsNormal ) );
   float3 wsView = normalize( eyePosWorld - IN.wsPosition );
   float4 rtShading; float4 specular;
   compute4Lights( wsView, IN.wsPosition, IN.wsNormal, float4( 1, 1, 1, 1 ), rtShading, specular );
   OUT.col = float4( rtShading.rgb + ambient.rgb, 1 );
   
   // Pixel Specular
   OUT.col += specular;
   

   return OUT;
}
