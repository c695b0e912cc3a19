// A foliage texel under the distance fade, lit by the luminance cycle and held to the ground alpha.
sampler2D diffuseMap : register(S0);
sampler2D alphaMap : register(S1);
float4 groundAlpha;

float4 main(float2 uv : TEXCOORD0, float2 fade : TEXCOORD1, float light : TEXCOORD2) : COLOR0
{
   float4 colour = tex2D(diffuseMap, uv);
   colour.rgb *= light;
   colour.a *= tex2D(alphaMap, fade).r * groundAlpha.x;
   return colour;
}
