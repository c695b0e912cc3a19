// Projected shadow decals: the shadow texture's coverage (its alpha) darkens the surface, less the
// further the surface lies below the caster, until nothing is left at the shadow's length.
sampler2D shadowMap : register(S0);
uniform float3 shadowCasterPosition;
uniform float shadowLength;

float4 main(float2 uv : TEXCOORD0, float3 wsPos : TEXCOORD1) : COLOR
{
   float coverage = tex2D(shadowMap, uv).a;
   float below = max(shadowCasterPosition.z - wsPos.z, 0.0);
   float fade = saturate(1.0 - below / max(shadowLength, 0.001));
   return float4(0.0, 0.0, 0.0, 0.6 * coverage * fade);
}
