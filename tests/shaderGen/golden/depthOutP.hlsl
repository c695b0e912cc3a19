//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Test Transform
// Depth (Out)

struct ConnectData
{
   float depth           : TEXCOORD0;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN
)
{
   Fragout OUT;

   // Test Transform
   
   // Depth (Out)
   OUT.col = float4( IN.depth, 0, 0, 1 );
   

   return OUT;
}
