// Every built-in constant the tests read back, each kept alive by the output.
float4x4 matWorldToScreen;
float4x4 matScreenToWorld;
float4x4 matPrevScreenToWorld;
float2 screenSunPos;
float2 nearFar;
float2 invNearFar;
float4 rtParams0;
float2 texSize0;
float3 fogData;
float2 targetSize;
float4 userArray[4];
float4 userVector;

sampler2D inputTex : register(S0);

float4 main(float2 uv : TEXCOORD0, float3 ray : TEXCOORD1) : COLOR
{
   float4 sum = mul(matWorldToScreen, float4(ray, 1.0)) + mul(matScreenToWorld, float4(uv, 0.0, 1.0)) +
                mul(matPrevScreenToWorld, float4(ray, uv.x));
   sum.xy += screenSunPos + nearFar + invNearFar + texSize0 + targetSize;
   sum += rtParams0 + float4(fogData, 0.0) + userVector;
   for (int i = 0; i < 4; i++)
      sum += userArray[i];
   return sum * tex2D(inputTex, uv);
}
