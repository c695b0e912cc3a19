// A water texel: the reflection of what lies above the surface, shifted by the ripples' normals and
// blended with the water's own colour.
sampler2D bumpMap : register(S0);
sampler2D reflectMap : register(S1);
float4 baseColor;
float elapsedTime;

float4 main(float4 screen : TEXCOORD0, float2 ripple : TEXCOORD1) : COLOR
{
   float2 bump = tex2D(bumpMap, ripple + elapsedTime * 0.02).xy * 2.0 - 1.0;
   float2 uv = screen.xy / screen.w * float2(0.5, -0.5) + 0.5 + bump * 0.015;
   float4 reflection = tex2D(reflectMap, uv);
   float3 colour = lerp(baseColor.rgb, reflection.rgb, 0.45);
   return float4(colour, 0.85);
}
