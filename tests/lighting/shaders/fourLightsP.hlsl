// Four point and spot lights at once, their positions and directions held as rows of x, y and z so that
// each operation serves all four lights.
float4 inLightPos[3];
float4 inLightInvRadiusSq;
float4 inLightColor[4];
float4 inLightSpotDir[3];
float4 inLightSpotAngle;
float4 ambient;

float4 main(float3 wsPosition : TEXCOORD0) : COLOR
{
   float4 dx = inLightPos[0] - wsPosition.x;
   float4 dy = inLightPos[1] - wsPosition.y;
   float4 dz = inLightPos[2] - wsPosition.z;
   float4 distSq = dx * dx + dy * dy + dz * dz;
   float4 atten = saturate(1.0 - distSq * inLightInvRadiusSq);
   float4 spot = -(dx * inLightSpotDir[0] + dy * inLightSpotDir[1] + dz * inLightSpotDir[2]) * rsqrt(distSq);
   atten *= step(inLightSpotAngle, spot);
   return ambient + inLightColor[0] * atten.x + inLightColor[1] * atten.y + inLightColor[2] * atten.z +
          inLightColor[3] * atten.w;
}
