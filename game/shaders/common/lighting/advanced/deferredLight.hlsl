// What the deferred light shaders share: where a pixel lies in the G-buffer, the camera-space point it
// shows, and the one lighting term every light adds to the light buffer:
//
//    lightColor.rgb * lightBrightness * saturate(dot(N, L)) * attenuation
//
// with N the G-buffer's camera-space normal and L the direction from the point to the light. The
// specular part of the light buffer stays 0. The buffer is written through its own packing, the
// lightinfoCondition method, onto a zero sample: the additive blend of the light materials sums the lights.

#include "shadergen:/autogenConditioners.h"

/// Clip-space position to the G-buffer's texture coordinate, through the part of the buffer the view uses.
float2 deferredScreenUV(float4 clipPos, float4 rtParams)
{
   float2 uv = clipPos.xy / clipPos.w;
   uv = (uv + 1.0) / 2.0;
   uv.y = 1.0 - uv.y;
   return uv * rtParams.zw + rtParams.xy;
}

/// The light buffer texel of one light's contribution.
float4 deferredLightOutput(float3 color, float nlAtt)
{
   return lightinfoCondition(color, nlAtt, 0.0, float4(0.0, 0.0, 0.0, 0.0));
}
