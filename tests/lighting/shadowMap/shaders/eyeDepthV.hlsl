// Places a world-space vertex and hands the pixel stage its offset from the eye.
float4x4 worldViewProj;
float3 eyePos;

struct Vert
{
   float4 hpos : POSITION;
   float3 wsEyeVec : TEXCOORD0;
};

Vert main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
   Vert out_;
   out_.hpos = mul(worldViewProj, float4(position, 1.0));
   out_.wsEyeVec = position - eyePos;
   return out_;
}
