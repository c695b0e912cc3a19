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

struct ConnectData
{
   float2 out_texCoord    : TEXCOORD0;
};


struct Fragout
{
   float4 col : COLOR0;
   float4 col1 : COLOR1;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform sampler2D diffuseMap      : register(S0),
              uniform float4    scale           : register(C0)
)
{
   Fragout OUT;

   // Test Position
   
   // Render Target Output = 0.0, output mask 0010
   OUT.col1 = 0.00001;
   
   // Test Texture
   OUT.col = testTint() * tex2D(diffuseMap, IN.out_texCoord);
   
   // Test Scale 2
   OUT.col *= scale;
   
   // DXTnm
   

   return OUT;
}
