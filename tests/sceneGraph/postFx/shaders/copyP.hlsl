// Input 0 copied: rtParams0 moves each sample onto the centre of its source texel.
sampler2D inputTex : register(S0);
float4 rtParams0;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   return tex2D(inputTex, uv * rtParams0.zw + rtParams0.xy);
}
