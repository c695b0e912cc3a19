// An imposter's G-buffer texel: the atlas normal and the depth carried in the screen position, cut where
// the atlas is transparent.
sampler2D diffuseMap : register(S0);
sampler2D normalMap : register(S1);

float4 main(float2 uv : TEXCOORD0, float4 screen : TEXCOORD1, float alpha : TEXCOORD2) : COLOR
{
   clip(tex2D(diffuseMap, uv).a * alpha - 0.5);
   float3 normal = tex2D(normalMap, uv).xyz * 2.0 - 1.0;
   return float4(normal, screen.z / screen.w);
}
