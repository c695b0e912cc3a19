// An imposter texel: the atlas colour lit by the sun through the atlas normal, plus the light buffer.
sampler2D diffuseMap : register(S0);
sampler2D normalMap : register(S1);
sampler2D lightInfoBuffer : register(S2);
float3 sunDir;
float4 lightColor;
float4 ambient;
float4 lightTexRT;

float4 main(float2 uv : TEXCOORD0, float4 screen : TEXCOORD1, float alpha : TEXCOORD2) : COLOR
{
   float3 normal = tex2D(normalMap, uv).xyz * 2.0 - 1.0;
   float2 at = lightTexRT.xy + screen.xy / screen.w * lightTexRT.zw;
   float4 light = tex2D(lightInfoBuffer, at);
   float4 texel = tex2D(diffuseMap, uv);
   texel.rgb *= saturate(dot(normal, -sunDir)) * lightColor.rgb + ambient.rgb + light.rgb;
   texel.a *= alpha;
   return texel;
}
