// Passes the position and texture coordinate through, for the light-constant tests.
struct Vert
{
   float4 position : POSITION;
   float2 uv : TEXCOORD0;
};

Vert main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
   Vert out_;
   out_.position = float4(position, 1.0);
   out_.uv = uv;
   return out_;
}
