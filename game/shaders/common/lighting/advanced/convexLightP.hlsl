// Point and spot lights (SPOT_LIGHT defined): the surface's point from the G-buffer's linear depth along
// the pixel's camera ray, then attenuation = saturate(1 - a.x * d - a.y * d * d) within the light's range
// (a = $lightAttenuation, d = distance to the light), for spots times
// saturate((dot(-L, spot direction) - p.x) / p.y) with p = $lightSpotParams.

#include "deferredLight.hlsl"

struct ConnectData
{
   float4 ssPos : TEXCOORD0;
   float3 vsPos : TEXCOORD1;
};

float4 main(ConnectData IN,
            uniform sampler2D prepassBuffer : register(S0),
            uniform float4 rtParams0,
            uniform float4 zNearFarInvNearFar,
            uniform float3 lightPosition,
            uniform float4 lightColor,
            uniform float  lightBrightness,
            uniform float2 lightAttenuation,
            uniform float  lightRange,
            uniform float3 lightDirection,
            uniform float4 lightSpotParams) : COLOR0
{
   float2 uv = deferredScreenUV(IN.ssPos, rtParams0);
   float4 normalDepth = prepassUncondition(prepassBuffer, uv);

   // The G-buffer's depth is the camera-forward distance over the far distance.
   float3 eyeRay = IN.vsPos / IN.vsPos.y;
   float3 surface = eyeRay * (normalDepth.w * zNearFarInvNearFar.y);

   float3 toLight = lightPosition - surface;
   float dist = length(toLight);
   float3 L = toLight / max(dist, 0.00001);
   float atten = saturate(1.0 - dot(lightAttenuation, float2(dist, dist * dist)));
   atten *= (dist <= lightRange) ? 1.0 : 0.0;
#ifdef SPOT_LIGHT
   // Full inside the inner cone, nothing outside the outer one.
   atten *= saturate((dot(-L, lightDirection) - lightSpotParams.x) / max(lightSpotParams.y, 0.0001));
#endif

   float NL = saturate(dot(normalDepth.xyz, L));
   return deferredLightOutput(lightColor.rgb * lightBrightness, NL * atten);
}
