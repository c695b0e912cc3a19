// The sun: attenuation 1, L = -$lightDirection (the camera-space direction the light shines along).

#include "deferredLight.hlsl"

struct ConnectData
{
   float4 ssPos : TEXCOORD0;
};

float4 main(ConnectData IN,
            uniform sampler2D prepassBuffer : register(S0),
            uniform float4 rtParams0,
            uniform float4 lightColor,
            uniform float  lightBrightness,
            uniform float3 lightDirection) : COLOR0
{
   float2 uv = deferredScreenUV(IN.ssPos, rtParams0);
   float4 normalDepth = prepassUncondition(prepassBuffer, uv);
   float NL = saturate(dot(normalDepth.xyz, -lightDirection));
   return deferredLightOutput(lightColor.rgb * lightBrightness, NL);
}
