//-----------------------------------------------------------------------------
// Interior debug views: the level's vertices placed by the model-view-projection matrix
//-----------------------------------------------------------------------------

float4x4 modelViewProj;

struct DebugConnect
{
   float4 hpos : POSITION;
};

DebugConnect main( float3 position : POSITION )
{
   DebugConnect OUT;
   OUT.hpos = mul( modelViewProj, float4( position, 1.0 ) );
   return OUT;
}
