// The full-screen quad as post effects draw it: clip-space corners, the texture coordinate and the eye
// ray to the far plane, passed through.
struct VertIn
{
   float3 pos : POSITION;
   float2 uv : TEXCOORD0;
   float3 ray : TEXCOORD1;
};

struct VertOut
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float3 ray : TEXCOORD1;
};

VertOut main(VertIn IN)
{
   VertOut OUT;
   OUT.hpos = float4(IN.pos, 1.0);
   OUT.uv = IN.uv;
   OUT.ray = IN.ray;
   return OUT;
}
