// Projected shadow decals: the decal's vertices with their shadow texture coordinate and world position.
struct VertIn
{
   float3 pos : POSITION;
   float3 normal : NORMAL;
   float3 tangent : TANGENT;
   float4 color : COLOR;
   float2 uv : TEXCOORD0;
};

struct VertOut
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float3 wsPos : TEXCOORD1;
};

uniform float4x4 modelview;
uniform float4x4 objTrans;

VertOut main(VertIn IN)
{
   VertOut OUT;
   OUT.hpos = mul(modelview, float4(IN.pos, 1.0));
   OUT.uv = IN.uv;
   OUT.wsPos = mul(objTrans, float4(IN.pos, 1.0)).xyz;
   return OUT;
}
