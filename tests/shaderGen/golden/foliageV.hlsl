//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/foliage.hlsl"
#include "shaders/common/varnok.hlsl"

// Features:
// Foliage Feature
// Test Transform
// Test Color
// Fog

struct VertData
{
   float3 position        : POSITION;
   float4 diffuse         : COLOR;
   float2 texCoord        : TEXCOORD0;
};


struct ConnectData
{
   float4 hpos            : POSITION;
   float3 wsPosition      : TEXCOORD0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
ConnectData main( VertData IN,
                  uniform float4x4 modelview       : register(C0),
                  uniform float4x4 objTrans        : register(C4)
)
{
   ConnectData OUT;

   // Foliage Feature
   float3 normal;
   float3 T;
   foliageProcessVert( IN.position, IN.diffuse, IN.texCoord, normal, T );
   
   // Test Transform
   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));
   
   // Test Color
   
   // Fog
   OUT.wsPosition = mul( objTrans, float4( IN.position.xyz, 1 ) ).xyz;
   
   return OUT;
}
