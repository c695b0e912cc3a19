// The pre-pass target read back: the depth its Uncondition method gives, and its first channel as stored.
#include "shadergen:/autogenConditioners.h"

sampler2D prepassTex : register(S0);
float4 rtParams0;

float4 main(float2 uv : TEXCOORD0) : COLOR
{
   float2 at = uv * rtParams0.zw + rtParams0.xy;
   return float4(prepassUncondition(prepassTex, at).w, tex2D(prepassTex, at).r, 0.0, 1.0);
}
