//-----------------------------------------------------------------------------
// Blur of an off-screen target: the full-screen quad, passed through
//-----------------------------------------------------------------------------

float4x4 modelview;

struct BlurConnect
{
   float4 hpos : POSITION;
   float2 uv : TEXCOORD0;
};

BlurConnect main( float3 position : POSITION, float2 uv : TEXCOORD0 )
{
   BlurConnect OUT;
   OUT.hpos = mul( modelview, float4( position, 1.0 ) );
   OUT.uv = uv;
   return OUT;
}
