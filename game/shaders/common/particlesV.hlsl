// A particle corner: placed by the particle bin's matrix, its colour and texture coordinate passed on.
float4x4 modelViewProj;

struct Conn
{
   float4 hpos : POSITION;
   float4 color : COLOR0;
   float2 uv : TEXCOORD0;
};

Conn main(float4 position : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelViewProj, position);
   o.color = color;
   o.uv = uv;
   return o;
}
