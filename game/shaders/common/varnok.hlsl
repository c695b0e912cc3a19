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

#endif
