// An imposter corner: the quad turned to the camera around its centre, showing the atlas view that the
// camera's angle to the object picks. The rectangle array is larger than the bin uploads, so that tests
// can see where the bin stops.
float4x4 modelViewProj;
float3 camPos;
float3 camRight;
float3 camUp;
float4 params;
float4 uvs[80];

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float4 screen : TEXCOORD1;
   float alpha : TEXCOORD2;
};

Conn main(float4 position : POSITION, float3 sizes : TEXCOORD0, float4 orientation : TEXCOORD1)
{
   Conn o;
   float corner = position.w;
   float2 offset = float2(corner > 0.5 && corner < 2.5 ? 1.0 : -1.0, corner > 1.5 ? 1.0 : -1.0);
   float3 world = position.xyz + (camRight * offset.x + camUp * offset.y) * sizes.x;
   float3 toCamera = normalize(camPos - position.xyz);
   float angle = abs(dot(toCamera, orientation.xyz)) + orientation.w;
   int view = (int)fmod(angle * params.x * params.y + params.z + params.w, 64.0);
   float4 rect = uvs[view];
   o.uv = rect.xy + rect.zw * (offset * 0.5 + 0.5);
   o.hpos = mul(modelViewProj, float4(world, 1.0));
   o.screen = o.hpos;
   o.alpha = sizes.y * sizes.z;
   return o;
}
