//-----------------------------------------------------------------------------
// The terrain's base texture, one layer at a time: the layer's diffuse colour repeated texScale times
// across the terrain, with its coverage of the point as alpha, so that blending by source alpha lays the
// layers over each other in layer order
//-----------------------------------------------------------------------------

#include "terrain.hlsl"

sampler2D layerTex : register(S0);
sampler2D diffuseMap : register(S1);
float2 texScale;
float texId;
float layerSize;

float4 main( float2 layerCoord : TEXCOORD0 ) : COLOR
{
   float4 layerSample = round( tex2D( layerTex, layerCoord ) * 255.0f );
   float coverage = calcBlend( texId, layerCoord, layerSize, layerSample );
   float4 color = tex2D( diffuseMap, layerCoord * texScale );
   return float4( color.rgb, coverage );
}
