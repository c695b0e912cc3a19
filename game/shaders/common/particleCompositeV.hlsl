// The quad that lays the off-screen particle image over the scene: each corner's red and green say where
// it lies in the screen rectangle, and so in the off-screen target, whose first row is the top of the
// screen (clip y 1).
float4 screenRect;
float4 offscreenTargetParams;

struct Conn
{
   float4 hpos : POSITION;
   float2 offscreenUV : TEXCOORD0;
};

Conn main(float4 corner : COLOR0)
{
   Conn o;
   o.hpos = float4(screenRect.xy + corner.rg * screenRect.zw, 0.0, 1.0);
   o.offscreenUV = offscreenTargetParams.xy + float2(corner.r, 1.0 - corner.g) * offscreenTargetParams.zw;
   return o;
}
