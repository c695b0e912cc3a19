// A particle vertex: its position through the bin's matrix, its screen position through the full-size one.
float4x4 modelViewProj;
float4x4 fsModelViewProj;

struct Conn
{
   float4 hpos : POSITION;
   float4 color : COLOR0;
   float2 uv : TEXCOORD0;
   float4 screen : TEXCOORD1;
};

Conn main(float4 position : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelViewProj, position);
   o.color = color;
   o.uv = uv;
   o.screen = mul(fsModelViewProj, position);
   return o;
}
