//-----------------------------------------------------------------------------
// The terrain's base texture, one layer at a time: a quad already in clip space covering the target,
// with the terrain coordinates (0 to 1 across the terrain) passed on
//-----------------------------------------------------------------------------

struct BlendConnect
{
   float4 hpos : POSITION;
   float2 layerCoord : TEXCOORD0;
};

BlendConnect main( float3 position : POSITION, float2 uv : TEXCOORD0 )
{
   BlendConnect OUT;
   OUT.hpos = float4( position, 1.0 );
   OUT.layerCoord = uv;
   return OUT;
}
