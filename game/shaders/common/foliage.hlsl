//-----------------------------------------------------------------------------
// Foliage vertex animation
//-----------------------------------------------------------------------------

#ifndef VARNOK_FOLIAGE_HLSL
#define VARNOK_FOLIAGE_HLSL

/// Foliage faces the sky: the normal points up and the tangent along x. The vertex colour's alpha
/// says how far the vertex may sway, the texture's v how high on the plant it sits (0 at the top), so
/// the tips move and the roots stay put.
void foliageProcessVert( inout float3 position, inout float4 diffuse, inout float2 texCoord,
                         out float3 normal, out float3 T )
{
   normal = float3( 0.0, 0.0, 1.0 );
   T = float3( 1.0, 0.0, 0.0 );
   float sway = diffuse.a * saturate( 1.0 - texCoord.y );
   position.xy += float2( 0.05, 0.03 ) * sway;
   diffuse.a = 1.0;
}

#endif
