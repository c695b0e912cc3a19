//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Vert Position
// Texture Animation
// Base Texture
// Overlay Texture
// Detail

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
   float2 texCoord2       : TEXCOORD1;
   float2 detCoord        : TEXCOORD2;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform sampler2D diffuseMap      : register(S0),
              uniform sampler2D overlayMap      : register(S1),
              uniform sampler2D detailMap       : register(S2)
)
{
   Fragout OUT;

   // Vert Position
   
   // Texture Animation
   
   // Base Texture
   OUT.col = tex2D(diffuseMap, IN.texCoord);
   
   // Overlay Texture
   OUT.col.rgb = lerp( OUT.col.rgb, (tex2D(overlayMap, IN.texCoord2)).rgb, (tex2D(overlayMap, IN.texCoord2)).a );
   
   // Detail
   OUT.col += ( tex2D(detailMap, IN.detCoord) * 2.0 ) - 1.0;
   

   return OUT;
}
