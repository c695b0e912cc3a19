// Fills the G-buffer for the light pixel tests: a quad given in clip space, with its screen coordinate.
struct ConnectData
{
   float4 hpos : POSITION;
   float2 uv   : TEXCOORD0;
};

ConnectData main(float3 position : POSITION)
{
   ConnectData OUT;
   OUT.hpos = float4(position.xy, 0.5, 1.0);
   OUT.uv = position.xy * float2(0.5, -0.5) + 0.5;
   return OUT;
}
