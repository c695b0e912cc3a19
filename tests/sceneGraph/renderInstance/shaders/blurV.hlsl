// The blur quad: positions as given, texture coordinates through.
float4x4 modelview;

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
};

Conn main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelview, position);
   o.uv = uv;
   return o;
}
