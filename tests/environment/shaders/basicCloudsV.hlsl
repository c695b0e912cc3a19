// The basic clouds' dome: the vertex through the matrix, its texture coordinate scrolled over time.
float4x4 modelView;
float accumTime;
float texScale;
float2 texDirection;
float2 texOffset;

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
};

Conn main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelView, position);
   o.uv = (uv + texOffset) * texScale + texDirection * accumTime;
   return o;
}
