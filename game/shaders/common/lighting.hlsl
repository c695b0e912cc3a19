//-----------------------------------------------------------------------------
// Forward lighting of up to four lights at once
//-----------------------------------------------------------------------------

#ifndef VARNOK_LIGHTING_HLSL
#define VARNOK_LIGHTING_HLSL

// The light manager fills these for the four lights that matter most to the object being drawn.
// Positions and spot directions are stored transposed, one row per axis, so the four lights are
// lit side by side in the components of one float4.
float4 inLightPos[3];          // x, y and z of lights 0..3
float4 inLightColor[4];        // colour times brightness; unused lights are black
float4 inLightInvRadiusSq;     // 1 / range^2, 0 for no fall-off
float4 inLightSpotDir[3];      // x, y and z of each spot's direction
float4 inLightSpotAngle;       // cos of half the outer cone, -1 for lights that are not spots
float4 ambient;                // the ambient colour of the scene's sun

// The material's highlight.
float4 specularColor;
float specularPower;

/// Sums the diffuse and specular light of four lights on a world-space point with normal wsNormal,
/// seen along wsView (from the point towards the eye). inLightMask scales each light (1 lights it,
/// 0 leaves it out); alpha of both results is 0.
void compute4Lights( float3 wsView, float3 wsPosition, float3 wsNormal, float4 inLightMask,
                     out float4 outDiffuse, out float4 outSpecular )
{
   // From the point to each light.
   float4 toLightX = inLightPos[0] - wsPosition.xxxx;
   float4 toLightY = inLightPos[1] - wsPosition.yyyy;
   float4 toLightZ = inLightPos[2] - wsPosition.zzzz;
   float4 distSq = toLightX * toLightX + toLightY * toLightY + toLightZ * toLightZ;
   float4 invDist = rsqrt( max( distSq, 0.000001 ) );
   toLightX *= invDist;
   toLightY *= invDist;
   toLightZ *= invDist;

   float4 nDotL = saturate( toLightX * wsNormal.xxxx + toLightY * wsNormal.yyyy + toLightZ * wsNormal.zzzz );
   float4 falloff = saturate( 1.0 - distSq * inLightInvRadiusSq );

   // A spot lights only what lies inside its cone; the -1 of other lights keeps every point inside.
   float4 spotCos = -( toLightX * inLightSpotDir[0] + toLightY * inLightSpotDir[1] + toLightZ * inLightSpotDir[2] );
   float4 cone = step( inLightSpotAngle, spotCos );

   float4 amount = nDotL * falloff * cone * inLightMask;

   // Blinn-Phong highlight, only on the lit side of the surface.
   float4 halfX = toLightX + wsView.xxxx;
   float4 halfY = toLightY + wsView.yyyy;
   float4 halfZ = toLightZ + wsView.zzzz;
   float4 invHalf = rsqrt( max( halfX * halfX + halfY * halfY + halfZ * halfZ, 0.000001 ) );
   float4 nDotH = saturate( ( halfX * wsNormal.xxxx + halfY * wsNormal.yyyy + halfZ * wsNormal.zzzz ) * invHalf );
   float4 highlight = pow( max( nDotH, 0.000001 ), max( specularPower, 1.0 ) ) * step( 0.000001, nDotL ) * falloff *
                      cone * inLightMask;

   outDiffuse = float4( 0.0, 0.0, 0.0, 0.0 );
   outSpecular = float4( 0.0, 0.0, 0.0, 0.0 );
   for ( int i = 0; i < 4; i++ )
   {
      outDiffuse.rgb += inLightColor[i].rgb * amount[i];
      outSpecular.rgb += inLightColor[i].rgb * highlight[i];
   }
   outSpecular.rgb *= specularColor.rgb;
}

#endif
