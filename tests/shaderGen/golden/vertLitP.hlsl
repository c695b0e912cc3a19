//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Vert Position
// Base Texture
// Vert Lit

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
   float4 vertColor       : COLOR;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform sampler2D diffuseMap      : register(S0)
)
{
   Fragout OUT;

   // Vert Position
   
   // Base Texture
   OUT.col = tex2D(diffuseMap, IN.texCoord);
   
   // Vert Lit
   float4 finalVertColor = -1.0f * log(1.0f - IN.vertColor);
   OUT.col = 1.0 - exp(-1.0 * OUT.col * finalVertColor);
   

   return OUT;
}
