// Point and spot lights: the light volume (a unit sphere or cone placed over the light's reach) is drawn
// to reach every pixel the light may touch; the pixel shader lights the surface the G-buffer holds there.

struct VertData
{
   float3 position : POSITION;
   float4 color    : COLOR0;
};

struct ConnectData
{
   float4 hpos  : POSITION;
   float4 ssPos : TEXCOORD0;
   float3 vsPos : TEXCOORD1;
};

ConnectData main(VertData IN,
                 uniform float4x4 modelview,
                 uniform float4x4 worldViewOnly)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, float4(IN.position, 1.0));
   OUT.ssPos = OUT.hpos;
   // The camera-space point of the volume: the pixel shader follows its ray to the G-buffer's depth.
   OUT.vsPos = mul(worldViewOnly, float4(IN.position, 1.0)).xyz;
   return OUT;
}
