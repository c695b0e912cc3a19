// The sun: one quad over the whole view, placed on the screen by its texture coordinate. A directional
// light needs no surface position, so the camera rays the quad carries are not read.

struct VertData
{
   float3 position : POSITION;
   float3 normal   : NORMAL;
   float2 texCoord : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos  : POSITION;
   float4 ssPos : TEXCOORD0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = float4(IN.texCoord * 2.0 - 1.0, 0.5, 1.0);
   OUT.ssPos = OUT.hpos;
   return OUT;
}
