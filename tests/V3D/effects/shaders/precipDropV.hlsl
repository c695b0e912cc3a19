// A drop or splash corner through the object's matrix, shaded by the ambient colour and faded out between
// the two distances from the camera (no fading when the end is not beyond the start).
float4x4 modelView;
float2 fadeStartEnd;
float3 cameraPos;
float3 ambient;

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float4 color : COLOR0;
};

Conn main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelView, float4(position, 1.0));
   o.uv = uv;
   float span = fadeStartEnd.y - fadeStartEnd.x;
   float fade = span > 0.0 ? 1.0 - saturate((distance(position, cameraPos) - fadeStartEnd.x) / span) : 1.0;
   o.color = float4(ambient, fade);
   return o;
}
