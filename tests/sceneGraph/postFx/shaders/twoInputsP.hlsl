// Red and blue from input 0, green from input 1.
sampler2D firstTex : register(S0);
sampler2D secondTex : register(S1);
float4 rtParams0;
float4 rtParams1;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float4 a = tex2D(firstTex, uv * rtParams0.zw + rtParams0.xy);
   float4 b = tex2D(secondTex, uv * rtParams1.zw + rtParams1.xy);
   return float4(a.r, b.g, a.b, 1.0);
}
