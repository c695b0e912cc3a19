//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/varnok.hlsl"

// Features:
// Vert Position
// Texture Animation
// Parallax
// Base Texture
// Bumpmap
// DXTnm

struct VertData
{
   float3 position        : POSITION;
   float3 normal          : NORMAL;
   float4 T               : TANGENT;
   float4 texCoord        : TEXCOORD0;
};


struct ConnectData
{
   float4 hpos            : POSITION;
   float2 out_texCoord    : TEXCOORD0;
   float3 outNegViewTS    : TEXCOORD1;
   float3x3 worldToTangent  : TEXCOORD2;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
ConnectData main( VertData IN,
                  uniform float4x4 modelview       : register(C0),
                  uniform float4x4 texMat          : register(C8),
                  uniform float3   eyePos          : register(C12),
                  uniform float4x4 worldToObj      : register(C4)
)
{
   ConnectData OUT;

   // Vert Position
   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));
   
   // Texture Animation
   
   // Parallax
   OUT.out_texCoord = mul(texMat, IN.texCoord).xy;
   float3x3 objToTangentSpace;
   objToTangentSpace[0] = IN.T;
   objToTangentSpace[1] = cross( IN.T, normalize(IN.normal) ) * IN.T.w;
   objToTangentSpace[2] = normalize(IN.normal);
   OUT.outNegViewTS = mul( objToTangentSpace, float3( IN.position.xyz - eyePos ) );
   OUT.outNegViewTS.y = -OUT.outNegViewTS.y;
   OUT.outNegViewTS = mul(texMat, float4(OUT.outNegViewTS,0)).xyz;
   
   // Base Texture
   
   // Bumpmap
   float3x3 worldToTangent = mul( objToTangentSpace, (float3x3)worldToObj );
   OUT.worldToTangent = worldToTangent;
   
   // DXTnm
   
   return OUT;
}
