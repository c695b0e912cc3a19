// Reads every constant a shadow map sets on a light shader, so that none is compiled away.
sampler2D shadowMap : register(S0);
sampler2D gTapRotationTex : register(S3);
float4 lightParams;
float shadowSoftness;
float4 splitDistStart;
float4 splitDistEnd;
float4 scaleX;
float4 scaleY;
float4 offsetX;
float4 offsetY;
float4 atlasXOffset;
float4 atlasYOffset;
float2 atlasScale;
float2 fadeStartLength;
float4 farPlaneScalePSSM;
float4 overDarkPSSM;
float4 splitFade;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float4 sum = lightParams + shadowSoftness + splitDistStart + splitDistEnd + scaleX + scaleY + offsetX + offsetY;
   sum += atlasXOffset + atlasYOffset + farPlaneScalePSSM + overDarkPSSM + splitFade;
   sum.xy += atlasScale + fadeStartLength;
   return sum * tex2D(shadowMap, uv) * tex2D(gTapRotationTex, uv);
}
