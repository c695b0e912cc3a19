//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/varnok.hlsl"

// Features:
// Vert Position
// Parallax
// Base Texture
// Detail

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
   float2 detCoord        : TEXCOORD1;
   float3 outNegViewTS    : TEXCOORD2;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform float     parallaxInfo    : register(C0),
              uniform sampler2D bumpMap         : register(S0),
              uniform sampler2D diffuseMap      : register(S1),
              uniform sampler2D detailMap       : register(S2)
)
{
   Fragout OUT;

   // Vert Position
   
   // Parallax
   float3 negViewTS = normalize( IN.outNegViewTS );
   IN.texCoord.xy += parallaxOffset( bumpMap, IN.texCoord.xy, negViewTS, parallaxInfo );
   
   // Base Texture
   OUT.col = tex2D(diffuseMap, IN.texCoord);
   
   // Detail
   OUT.col += ( tex2D(detailMap, IN.detCoord) * 2.0 ) - 1.0;
   

   return OUT;
}
