// The cloud layer's dome: three scrolled samplings of one texture and the light at the vertex.
float4x4 modelView;
float3 eyePosWorld;
float3 sunVec;
float2 texOffset0;
float2 texOffset1;
float2 texOffset2;
float3 texScale;

struct Conn
{
   float4 hpos : POSITION;
   float2 uv0 : TEXCOORD0;
   float2 uv1 : TEXCOORD1;
   float2 uv2 : TEXCOORD2;
   float light : TEXCOORD3;
   float3 eye : TEXCOORD4;
};

Conn main(float4 position : POSITION, float3 normal : NORMAL, float3 binormal : BINORMAL, float3 tangent : TANGENT,
          float2 uv : TEXCOORD0)
{
   Conn o;
   o.hpos = mul(modelView, position);
   o.uv0 = uv * texScale.x + texOffset0;
   o.uv1 = uv * texScale.y + texOffset1;
   o.uv2 = uv * texScale.z + texOffset2;
   o.light = saturate(dot(normal, -sunVec));
   o.eye = eyePosWorld - position.xyz;
   return o;
}
