//-----------------------------------------------------------------------------
// Blur of an off-screen target along one axis: the texel and its two neighbours in the direction of
// blurDimension ((1, 0) or (0, 1)), weighted equally. texSize is the target's width and height in
// texels, so each offset is one whole texel along its axis.
//-----------------------------------------------------------------------------

sampler2D sourceMap : register(S0);
float2 texSize;
float2 blurDimension;

float4 main( float2 uv : TEXCOORD0 ) : COLOR
{
   float2 offset = blurDimension / texSize;
   float4 sum = tex2D( sourceMap, uv - offset );
   sum += tex2D( sourceMap, uv );
   sum += tex2D( sourceMap, uv + offset );
   return sum / 3.0;
}
