// An imposter corner: the quad turned to the camera around the object's centre, showing the atlas view
// taken from the direction the camera now sees the object from. View k was taken by a camera looking
// down the x axis of the object turned by Y(p) Z(e): ring views from above to below in equal steps of p
// (from polarAngle - pi/2), equator views in steps of 2 pi / E, then the two poles.

#define IMPOSTER_MAX_VIEWS 240

float4x4 modelViewProj;
float3 camPos;
float3 camRight;
float3 camUp;
/// Rings (2 polar steps + 1), equator steps, polar angle, poles (1 with).
float4 params;
/// Per view: x, y, width and height of its cell in the atlas.
float4 uvs[IMPOSTER_MAX_VIEWS];

struct Conn
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
   float4 screen : TEXCOORD1;
   float alpha : TEXCOORD2;
   float3 right : TEXCOORD3;
   float3 up : TEXCOORD4;
   float3 toCamera : TEXCOORD5;
};

static const float HalfPi = 1.5707963705062866;
static const float TwoPi = 6.2831854820251465;

/// The vector turned by the quaternion (x, y, z, w): the world-to-object rotation of the object's matrix.
float3 rotate(float4 q, float3 v)
{
   float3 t = 2.0 * cross(q.xyz, v);
   return v + q.w * t + cross(q.xyz, t);
}

/// The view whose camera direction (object space, unit) is closest in elevation and azimuth.
int pickView(float3 d)
{
   float rings = params.x;
   float steps = params.y;
   float polarAngle = params.z;
   float polarSteps = (rings - 1.0) * 0.5;
   float elevation = asin(clamp(d.z, -1.0, 1.0));
   float azimuth = atan2(d.y, d.x);
   if (azimuth < 0.0)
      azimuth += TwoPi;

   float topRing = polarSteps > 0.0 ? HalfPi - polarAngle : 0.0;
   float poleLimit = (HalfPi + topRing) * 0.5;
   if (params.w > 0.5 && elevation > poleLimit)
      return (int)(rings * steps + 0.5);
   if (params.w > 0.5 && elevation < -poleLimit)
      return (int)(rings * steps + 1.5);

   float ring = 0.0;
   if (polarSteps > 0.0)
   {
      float step = (HalfPi - polarAngle) / polarSteps;
      ring = clamp(floor((-elevation - (polarAngle - HalfPi)) / step + 0.5), 0.0, rings - 1.0);
   }
   float around = floor(azimuth / (TwoPi / steps) + 0.5);
   if (around >= steps)
      around -= steps;
   return (int)(ring * steps + around + 0.5);
}

Conn main(float4 position : POSITION, float3 sizes : TEXCOORD0, float4 orientation : TEXCOORD1)
{
   Conn o;
   float corner = position.w;
   float2 offset = float2(corner > 0.5 && corner < 2.5 ? 1.0 : -1.0, corner > 1.5 ? 1.0 : -1.0);
   float3 world = position.xyz + (camRight * offset.x + camUp * offset.y) * sizes.x;

   float3 toCamera = normalize(camPos - position.xyz);
   int view = clamp(pickView(normalize(rotate(orientation, toCamera))), 0, IMPOSTER_MAX_VIEWS - 1);
   float4 rect = uvs[view];
   // The pictures run from the top row down: the quad's upper corners take the cell's first row.
   o.uv = rect.xy + rect.zw * float2(offset.x * 0.5 + 0.5, 0.5 - offset.y * 0.5);
   o.hpos = mul(modelViewProj, float4(world, 1.0));
   o.screen = o.hpos;
   o.alpha = sizes.y;
   o.right = camRight;
   o.up = camUp;
   o.toCamera = toCamera;
   return o;
}
