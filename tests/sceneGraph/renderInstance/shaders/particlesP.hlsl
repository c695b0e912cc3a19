// A particle texel faded against the depth behind it; every constant the bin sets takes part, so that the
// compiler keeps them all.
sampler2D diffuseMap : register(S0);
sampler2D prePassTex : register(S1);
float oneOverFar;
float oneOverSoftness;
float alphaFactor;
float alphaScale;
float4 prePassTargetParams;

float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0, float4 screen : TEXCOORD1) : COLOR
{
   float2 at = prePassTargetParams.xy + screen.xy / screen.w * prePassTargetParams.zw;
   float depth = tex2D(prePassTex, at).r;
   float fade = saturate((depth - screen.z * oneOverFar) * oneOverSoftness);
   float4 texel = tex2D(diffuseMap, uv) * color;
   texel.a *= fade * alphaScale + alphaFactor;
   return texel;
}
