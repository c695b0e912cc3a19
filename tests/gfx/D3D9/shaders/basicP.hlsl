// A pixel stage: a fixed sampler register, a sampler placed by the compiler, and a tint.
sampler2D diffuseMap : register(s2);
sampler2D detailMap;
float4 tint;

float4 main(float2 texCoord : TEXCOORD0, float4 color : COLOR0) : COLOR
{
   return tex2D(diffuseMap, texCoord) * color * tint + tex2D(detailMap, texCoord);
}
