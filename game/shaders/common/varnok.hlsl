//-----------------------------------------------------------------------------
// Functions the generated material shaders share
//-----------------------------------------------------------------------------

#ifndef VARNOK_COMMON_HLSL
#define VARNOK_COMMON_HLSL

/// How much of a surface survives the scene fog between the eye and a world position: 1 clear, 0 fully
/// fogged. Fog thickens with the distance past fogOffset and thins with the height above the eye by
/// fogFalloff (0 keeps it uniform).
float computeSceneFog( float3 eyePos, float3 worldPos, float fogDensity, float fogOffset, float fogFalloff )
{
   float distance = max( length( worldPos - eyePos ) - fogOffset, 0.0 );
   float height = max( worldPos.z - eyePos.z, 0.0 );
   float thickness = fogDensity * distance * exp( -fogFalloff * height );
   return exp( -thickness );
}

/// Scales a colour into the range a high-dynamic-range target keeps; alpha stays as it is.
void hdrEncode( inout float4 color )
{
   color.rgb = color.rgb * 0.25;
}

/// The shift of a texture coordinate that makes a flat surface look raised by the height kept in the
/// normal map's alpha (0.5 is the surface itself). negViewTS is the unit direction from the eye to the
/// surface in texture space; depthScale the height of full alpha, in texture units.
float2 parallaxOffset( sampler2D heightMap, float2 texCoord, float3 negViewTS, float depthScale )
{
   float height = ( tex2D( heightMap, texCoord ).a - 0.5 ) * depthScale;
   // Raised texels move towards the eye, sunken ones away from it.
   return -negViewTS.xy * height;
}

#endif
