//-----------------------------------------------------------------------------
// Functions the generated terrain shaders and the base-texture blend share
//-----------------------------------------------------------------------------

#ifndef VARNOK_TERRAIN_HLSL
#define VARNOK_TERRAIN_HLSL

/// The weight of layer texId at a point of the terrain: the share of the four samples around it whose
/// layer is texId, each weighted by how near the point lies to it (bilinearly). layerCoord runs from 0 to
/// 1 across the terrain; layerSize is the samples along a side; layerSample the point-sampled texel of the
/// layer index texture, times 255: blue holds the layer of the square's own sample, green that of the
/// next sample in +x, red the next in +y and alpha the diagonal one.
float calcBlend( float texId, float2 layerCoord, float layerSize, float4 layerSample )
{
   float2 f = frac( layerCoord * layerSize );
   float4 weights = float4( ( 1.0 - f.x ) * f.y,
                            f.x * ( 1.0 - f.y ),
                            ( 1.0 - f.x ) * ( 1.0 - f.y ),
                            f.x * f.y );
   float4 same = step( abs( layerSample - texId ), 0.5 );
   return dot( same, weights );
}

#endif
