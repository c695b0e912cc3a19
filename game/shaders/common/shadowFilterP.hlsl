// The shadow filter: each texel the mean of the 3 x 3 texels around it, the edges clamped, so that a
// shadow's outline softens over a texel on each side.
sampler2D inputTex : register(S0);
uniform float4 rtParams0;
uniform float2 oneOverTargetSize;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float2 centre = uv * rtParams0.zw + rtParams0.xy;
   float4 sum = 0;
   for (int y = -1; y <= 1; y++)
      for (int x = -1; x <= 1; x++)
         sum += tex2D(inputTex, centre + float2(x, y) * oneOverTargetSize);
   return sum / 9.0;
}
