// Point and spot lights (SPOT_LIGHT defined): the surface's point from the G-buffer's linear depth along
// the pixel's camera ray, then attenuation = saturate(1 - a.x * d - a.y * d * d) within the light's range
// (a = $lightAttenuation, d = distance to the light), for spots times
// saturate((dot(-L, spot direction) - p.x) / p.y) with p = $lightSpotParams.
//
// A spot light with a shadow map (any spot material but "NO_SHADOW") also multiplies its term by the
// map's verdict. The map holds, per texel, the depth along the light's forward axis over its range
// ($lightParams.x). The surface point goes through $viewToLightProj into the light's projection: its
// w is that forward depth, its x and y over w the place in the map. The point is in shadow, term 0,
// where its own depth over the range exceeds the stored one by more than SHADOW_BIAS (a plain
// compare of one sample; the soft-shadow filter macros are not read); elsewhere the term is kept.
// Points outside the map's square or behind the light keep their term (the cone already ends it there).

#include "deferredLight.hlsl"

#if defined(SPOT_LIGHT) && !defined(NO_SHADOW)
#define SPOT_SHADOW
// In units of the range: keeps a surface from shadowing itself through the depth's rounding.
#define SHADOW_BIAS 0.005

/// 0 where the camera-space point lies behind the map's stored depth, 1 elsewhere.
float spotShadow(sampler2D shadowMap, float4x4 viewToLightProj, float shadowMapSize, float range, float3 vsPoint)
{
   float4 lightPos = mul(viewToLightProj, float4(vsPoint, 1.0));
   float2 ndc = lightPos.xy / max(lightPos.w, 0.00001);
   bool inMap = lightPos.w > 0.0 && abs(ndc.x) <= 1.0 && abs(ndc.y) <= 1.0;
   // The map was drawn with pixel centres on the view's grid lines: texel i holds the depth at
   // i / size of the square and its centre is half a texel further in. The last half texel at the far
   // edges stays on the last texel rather than wrapping round to the first.
   float2 uv = ndc * float2(0.5, -0.5) + 0.5 + 0.5 * shadowMapSize;
   uv = min(uv, 1.0 - 0.5 * shadowMapSize);
   float stored = tex2D(shadowMap, uv).r;
   return (inMap && lightPos.w / range > stored + SHADOW_BIAS) ? 0.0 : 1.0;
}
#endif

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
            uniform float4 lightSpotParams
#ifdef SPOT_SHADOW
            , uniform sampler2D shadowMap : register(S1),
            uniform float4x4 viewToLightProj,
            uniform float shadowMapSize,
            uniform float4 lightParams
#endif
            ) : COLOR0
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
#ifdef SPOT_SHADOW
   atten *= spotShadow(shadowMap, viewToLightProj, shadowMapSize, lightParams.x, surface);
#endif

   float NL = saturate(dot(normalDepth.xyz, L));
   return deferredLightOutput(lightColor.rgb * lightBrightness, NL * atten);
}
