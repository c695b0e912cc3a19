// An imposter's G-buffer texel: the atlas normal in the camera's space (x right, y forward, z up) and the
// projected depth, through the G-buffer's packing when the pre-pass target gives one; cut where the atlas
// is clear, as the colour pass cuts it.
sampler2D diffuseMap : register(S0);
sampler2D normalMap : register(S1);

#ifdef prepassCondition
#include "shadergen:/autogenConditioners.h"
#endif

struct Conn
{
   float2 uv : TEXCOORD0;
   float4 screen : TEXCOORD1;
   float alpha : TEXCOORD2;
};

float4 main(Conn IN) : COLOR
{
   clip(tex2D(diffuseMap, IN.uv).a - ((1.0 - IN.alpha) * 0.9 + 0.1));
   float3 n = normalize(tex2D(normalMap, IN.uv).xyz * 2.0 - 1.0);
   float4 value = float4(n.x, -n.z, n.y, IN.screen.z / IN.screen.w);
#ifdef prepassCondition
   return prepassCondition(value);
#else
   return value;
#endif
}
