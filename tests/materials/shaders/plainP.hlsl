// The sum of two samplers' texels: both are read so that the compiler keeps them.
sampler2D diffuseMap : register(S0);
sampler2D bumpMap : register(S1);

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   return tex2D(diffuseMap, uv) + tex2D(bumpMap, uv);
}
