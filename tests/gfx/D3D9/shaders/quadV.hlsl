// A quad placed by an engine matrix and coloured by a constant.
float4x4 modelview;
float4 tint;

struct VertIn
{
   float3 pos : POSITION;
};

struct VertOut
{
   float4 hpos : POSITION;
   float4 col : COLOR0;
};

VertOut main(VertIn IN)
{
   VertOut OUT;
   OUT.hpos = mul(modelview, float4(IN.pos, 1));
   OUT.col = tint;
   return OUT;
}
