// A ground cover billboard corner: the element's base moved along the camera's right and up by its width
// and height, the top corners swayed by gusts and turbulence, faded out between the two fade distances.
float4x4 modelViewProj;
float3 camPos;
float3 camRight;
float3 camUp;
float2 fadeParams;
float2 windDir;
float3 gustInfo;
float2 turbInfo;
float4 typeRects[8];

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float4 color : COLOR0;
};

Conn main(float3 position : POSITION, float4 color : COLOR0, float4 params : TEXCOORD0)
{
   Conn o;
   // The corner number rides in the colour's alpha: 0 and 1 at the base, 2 and 3 on top.
   int corner = (int)(color.a * 255.0 + 0.5);
   float across = (corner == 1 || corner == 2) ? 0.5 : -0.5;
   float rise = corner >= 2 ? 1.0 : 0.0;
   float3 p = position + camRight * (across * params.x) + camUp * (rise * params.y);
   float gust = sin(dot(position.xy, windDir) / gustInfo.x + gustInfo.y) * gustInfo.z;
   float turbulence = sin(turbInfo.x + position.x + position.y) * turbInfo.y;
   p.xy += windDir * (params.w * (gust + turbulence));
   o.hpos = mul(modelViewProj, float4(p, 1.0));
   float4 rect = typeRects[(int)(params.z + 0.5)];
   o.uv = float2(rect.x + (across + 0.5) * rect.z, rect.y + (1.0 - rise) * rect.w);
   float dist = distance(position, camPos);
   float fade = 1.0 - saturate((dist - fadeParams.x) / max(fadeParams.y - fadeParams.x, 0.0001));
   o.color = float4(color.rgb, fade);
   return o;
}
