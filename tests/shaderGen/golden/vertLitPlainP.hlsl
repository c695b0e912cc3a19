//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Vert Position
// Vert Lit

struct ConnectData
{
   float4 vertColor       : COLOR;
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

   // Vert Position
   
   // Vert Lit
   OUT.col = IN.vertColor;
   

   return OUT;
}
