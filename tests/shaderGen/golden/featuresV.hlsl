//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "testOther.hlsl"
#include "testCommon.hlsl"

// Features:
// Test Position
// Render Target Output = 0.0, output mask 0010
// Test Texture
// Test Scale 2
// DXTnm

struct VertData
{
   float3 position        : POSITION;
   float3 normal          : NORMAL;
   float3 T               : TANGENT;
   float2 texCoord        : TEXCOORD0;
};


struct ConnectData
{
   float4 hpos            : POSITION;
   float2 out_texCoord    : TEXCOORD0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
ConnectData main( VertData IN,
                  uniform float4x4 modelview       : register(C0)
)
{
   ConnectData OUT;

   // Test Position
   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));
   
   // Render Target Output = 0.0, output mask 0010
   
   // Test Texture
   OUT.out_texCoord = IN.texCoord;
   
   // Test Scale 2
   
   // DXTnm
   
   return OUT;
}
