// A foliage billboard corner: spread across the view from its base (around z only, or facing the camera
// fully with TRUE_BILLBOARD), its tip swayed, and the distance to the camera passed on for the fade.
float4x4 projection;
float4x4 world;
float GlobalSwayPhase;
float SwayMagnitudeSide;
float SwayMagnitudeFront;
float GlobalLightPhase;
float LuminanceMagnitude;
float LuminanceMidpoint;
float DistanceRange;
float3 CameraPos;
float TrueBillboard;

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float2 fade : TEXCOORD1;
   float light : TEXCOORD2;
};

Conn main(float3 position : POSITION, float3 corner : NORMAL, float2 uv : TEXCOORD0, float2 sway : TEXCOORD1)
{
   float3 toCam = CameraPos - position;
   float3 right = normalize(float3(-toCam.y, toCam.x, 0.0));
   float3 up = float3(0.0, 0.0, 1.0);
#ifdef TRUE_BILLBOARD
   up = normalize(cross(right, toCam));
#endif
   float phase = GlobalSwayPhase * sway.x;
   float3 tip = float3(sin(phase) * SwayMagnitudeSide, cos(phase) * SwayMagnitudeFront, 0.0) * sway.y;
   float3 at = position + right * corner.x + up * corner.z + tip;

   Conn o;
   o.hpos = mul(projection, mul(world, float4(at, 1.0)));
   o.uv = uv;
   o.fade = float2(length(toCam) / DistanceRange, 0.5);
   o.light = LuminanceMidpoint + LuminanceMagnitude * sin(GlobalLightPhase + corner.y);
   return o;
}
