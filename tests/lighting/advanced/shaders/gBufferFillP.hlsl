// Fills the G-buffer for the light pixel tests through its own packing: camera-space normals that turn
// across the view (all facing the camera) and a linear depth from 10 to 20 units at a far distance of 500.
#include "shadergen:/autogenConditioners.h"

float4 main(float2 uv : TEXCOORD0) : COLOR0
{
   float3 normal = normalize(float3(uv.x - 0.5, -1.0, 0.5 - uv.y));
   float depth = 0.02 + 0.02 * uv.x;
   return prepassCondition(float4(normal, depth));
}
