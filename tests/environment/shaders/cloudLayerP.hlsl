// The cloud layer's colour: the three samplings under the coverage, lit by the sun and the ambient.
sampler2D diffuseMap : register(S0);
float3 ambientColor;
float3 sunColor;
float cloudCoverage;
float3 cloudBaseColor;

float4 main(float2 uv0 : TEXCOORD0, float2 uv1 : TEXCOORD1, float2 uv2 : TEXCOORD2, float light : TEXCOORD3,
            float3 eye : TEXCOORD4) : COLOR0
{
   float density = (tex2D(diffuseMap, uv0).r + tex2D(diffuseMap, uv1).g + tex2D(diffuseMap, uv2).b) / 3.0;
   float alpha = saturate(density - (1.0 - cloudCoverage));
   float3 colour = cloudBaseColor * (ambientColor + sunColor * light) + eye * 0.0;
   return float4(colour, alpha);
}
