//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/varnok.hlsl"

// Features:
// Test Transform
// Test Color
// Fog

struct VertData
{
   float3 position        : POSITION;
   float3 normal          : NORMAL;
   float2 texCoord        : TEXCOORD0;
};


struct ConnectData
{
   float4 hpos            : POSITION;
   float fogAmount       : TEXCOORD0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
ConnectData main( VertData IN,
                  uniform float4x4 modelview       : register(C0),
                  uniform float3   eyePosWorld     : register(C8),
                  uniform float3   fogData         : register(C9),
                  uniform float4x4 objTrans        : register(C4)
)
{
   ConnectData OUT;

   // Test Transform
   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));
   
   // Test Color
   
   // Fog
   float3 fogPos = mul( objTrans, float4( IN.position.xyz, 1 ) ).xyz;
   OUT.fogAmount = saturate( computeSceneFog( eyePosWorld, fogPos, fogData.r, fogData.g, fogData.b ) );
   
   return OUT;
}
