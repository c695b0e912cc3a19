// Two texels along the blur direction, averaged.
sampler2D sourceMap : register(S0);
float texSize;
float2 blurDimension;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float2 offset = blurDimension / texSize;
   return (tex2D(sourceMap, uv - offset) + tex2D(sourceMap, uv + offset)) * 0.5;
}
