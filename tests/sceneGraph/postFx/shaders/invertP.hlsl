// Input 0 with its colour inverted and made opaque.
sampler2D inputTex : register(S0);
float4 rtParams0;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float4 c = tex2D(inputTex, uv * rtParams0.zw + rtParams0.xy);
   return float4(1.0 - c.rgb, 1.0);
}
