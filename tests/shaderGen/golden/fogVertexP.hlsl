//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/varnok.hlsl"

// Features:
// Test Transform
// Test Color
// Fog

struct ConnectData
{
   float fogAmount       : TEXCOORD0;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform float4    testColor       : register(C0),
              uniform float4    fogColor        : register(C1)
)
{
   Fragout OUT;

   // Test Transform
   
   // Test Color
   OUT.col = testColor;
   
   // Fog
   OUT.col = lerp( fogColor, OUT.col, IN.fogAmount );
   

   return OUT;
}
