// Input 0 multiplied by a constant the script sets.
sampler2D inputTex : register(S0);
float4 rtParams0;
float4 colorScale;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   return tex2D(inputTex, uv * rtParams0.zw + rtParams0.xy) * colorScale;
}
