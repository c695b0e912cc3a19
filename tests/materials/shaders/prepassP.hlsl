// Packs and unpacks a value through the pre-pass target's conditioner, calling its functions by the names
// the target's macros give them.
#include "shadergen:/autogenConditioners.h"

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   return prepassUncondition(prepassCondition(float4(uv, 0.0, 1.0)));
}
