// The water's surface: placed by the view's matrix, with its screen position for the reflection and its
// world position for the ripples.
float4x4 modelview;
float4x4 modelMat;

struct Conn
{
   float4 hpos : POSITION;
   float4 screen : TEXCOORD0;
   float2 ripple : TEXCOORD1;
};

Conn main(float4 position : POSITION, float4 color : COLOR0)
{
   Conn o;
   o.hpos = mul(modelview, position);
   o.screen = o.hpos;
   o.ripple = mul(modelMat, position).xy / 8.0;
   return o;
}
