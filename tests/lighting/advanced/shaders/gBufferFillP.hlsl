// Fills the G-buffer for the light pixel tests through its own packing: camera-space normals that turn
// across the view (all facing the camera) and a linear depth from 10 to 20 units at a far distance of 500;
// with FLAT_WALL a wall 10 units ahead whose normal points back at the camera.
#include "shadergen:/autogenConditioners.h"

float4 main(float2 uv : TEXCOORD0) : COLOR0
{
#ifdef FLAT_WALL
   float3 normal = float3(0.0, -1.0, 0.0);
   float depth = 0.02;
#else
   float3 normal = normalize(float3(uv.x - 0.5, -1.0, 0.5 - uv.y));
   float depth = 0.02 + 0.02 * uv.x;
#endif
   return prepassCondition(float4(normal, depth));
}
