// The composite quad: each corner is a vertex colour's red and green, placed in the screen rectangle and
// mapped into the off-screen and edge targets, whose first rows are the top of the screen.
float4 screenRect;
float4 offscreenTargetParams;
float4 edgeTargetParams;

struct Conn
{
   float4 hpos : POSITION;
   float2 offscreenUV : TEXCOORD0;
   float2 edgeUV : TEXCOORD1;
};

Conn main(float4 corner : COLOR0)
{
   Conn o;
   o.hpos = float4(screenRect.xy + corner.rg * screenRect.zw, 0.0, 1.0);
   o.offscreenUV = offscreenTargetParams.xy + float2(corner.r, 1.0 - corner.g) * offscreenTargetParams.zw;
   o.edgeUV = edgeTargetParams.xy + float2(corner.r, 1.0 - corner.g) * edgeTargetParams.zw;
   return o;
}
