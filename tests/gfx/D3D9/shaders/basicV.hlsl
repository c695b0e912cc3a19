// A vertex stage as the engine's shaders are written for shader model 1.4 to 3.0.
#include "lighting.hlsl"

float4x4 modelview;
float fadeA;
float fadeB;
float3x3 texRotation;
float4 farConstant : register(c40);
#if VARNOK_SM >= 30
float4 sm30Only;
#endif
#if VARNOK_SM == 14
float4 sm14Only;
#endif

struct VertData
{
   float4 position : POSITION;
   float2 texCoord : TEXCOORD0;
   float4 color : COLOR;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 texCoord : TEXCOORD0;
   float4 color : COLOR0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, IN.position);
   OUT.texCoord = mul(texRotation, float3(IN.texCoord, 1)).xy;
   OUT.color = addAmbient(IN.color) * (fadeA + fadeB) + farConstant;
#if VARNOK_SM >= 30
   OUT.color += sm30Only;
#endif
#if VARNOK_SM == 14
   OUT.color += sm14Only;
#endif
   return OUT;
}
