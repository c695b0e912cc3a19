//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Features:
// Vert Position
// Reflect Cube

struct ConnectData
{
   float2 texCoord        : TEXCOORD0;
   float3 reflectVec      : TEXCOORD1;
};


struct Fragout
{
   float4 col : COLOR0;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
Fragout main( ConnectData IN,
              uniform sampler2D glossMap        : register(S0),
              uniform samplerCUBE cubeMap         : register(S1)
)
{
   Fragout OUT;

   // Vert Position
   
   // Reflect Cube
   float4 diffuseColor = tex2D( glossMap, IN.texCoord );
   OUT.col = texCUBE( cubeMap, IN.reflectVec );
   

   return OUT;
}
