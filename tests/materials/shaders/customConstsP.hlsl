// A colour made of every constant a custom material can set from its dynamic fields, so the compiler keeps
// them all.
float gloss;
float2 offset2;
float4 tint;
int steps;
sampler2D diffuseMap : register(S0);

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   return tex2D(diffuseMap, uv + offset2) * tint * gloss * steps;
}
