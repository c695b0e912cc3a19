//*****************************************************************************
// Varnok -- HLSL procedural shader
//*****************************************************************************

// Dependencies:
#include "shaders/common/varnok.hlsl"
#include "shaders/common/terrain/terrain.hlsl"

// Features:
// Vert Position
// Terrain Empty
// Terrain Base Texture
// Terrain Detail Texture 0
// Terrain Normal Texture 0
// Terrain Detail Texture 1
// Terrain Normal Texture 1
// Terrain Detail Texture 2
// Eye Space Depth (Out)
// GBuffer Conditioner
// DXTnm 1

struct VertData
{
   float3 position        : POSITION;
   float3 normal          : NORMAL;
   float tcTangentZ      : TEXCOORD0;
   float tcEmpty         : TEXCOORD1;
};


struct ConnectData
{
   float4 hpos            : POSITION;
   float outEmpty        : TEXCOORD0;
   float3 outTexCoord     : TEXCOORD1;
   float4 detCoord0       : TEXCOORD2;
   float3x3 viewToTangent   : TEXCOORD3;
   float4 detCoord1       : TEXCOORD6;
   float4 detCoord2       : TEXCOORD7;
   float4 wsEyeVec        : TEXCOORD8;
   float3 gbNormal        : TEXCOORD9;
};


//-----------------------------------------------------------------------------
// Main
//-----------------------------------------------------------------------------
ConnectData main( VertData IN,
                  uniform float4x4 modelview       : register(C0),
                  uniform float    oneOverTerrainSize : register(C16),
                  uniform float    squareSize      : register(C17),
                  uniform float3   eyePos          : register(C18),
                  uniform float4   detailScaleAndFade0 : register(C19),
                  uniform float4x4 viewToObj       : register(C4),
                  uniform float4   detailScaleAndFade1 : register(C20),
                  uniform float4   detailScaleAndFade2 : register(C21),
                  uniform float4x4 objTrans        : register(C8),
                  uniform float3   eyePosWorld     : register(C22),
                  uniform float4x4 worldViewOnly   : register(C12)
)
{
   ConnectData OUT;

   // Vert Position
   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));
   
   // Terrain Empty
   OUT.outEmpty = IN.tcEmpty;
   
   // Terrain Base Texture
   float3 texCoord = IN.position.xyz * float3( oneOverTerrainSize, oneOverTerrainSize, -oneOverTerrainSize );
   OUT.outTexCoord.xy = texCoord.xy;
   OUT.outTexCoord.z = 0;
   float3 T = normalize( float3( squareSize, 0, IN.tcTangentZ ) );
   
   // Terrain Detail Texture 0
   float dist = distance( IN.position.xyz, eyePos );
   OUT.detCoord0.xyz = texCoord * detailScaleAndFade0.xyx;
   OUT.detCoord0.w = clamp( ( detailScaleAndFade0.z - dist ) * detailScaleAndFade0.w, 0.0, 1.0 );
   
   // Terrain Normal Texture 0
   float3x3 objToTangentSpace;
   objToTangentSpace[0] = T;
   objToTangentSpace[1] = cross( T, normalize(IN.normal) );
   objToTangentSpace[2] = normalize(IN.normal);
   float3x3 viewToTangent = mul( objToTangentSpace, (float3x3)viewToObj );
   OUT.viewToTangent = viewToTangent;
   
   // Terrain Detail Texture 1
   OUT.detCoord1.xyz = texCoord * detailScaleAndFade1.xyx;
   OUT.detCoord1.w = clamp( ( detailScaleAndFade1.z - dist ) * detailScaleAndFade1.w, 0.0, 1.0 );
   
   // Terrain Normal Texture 1
   
   // Terrain Detail Texture 2
   OUT.detCoord2.xyz = texCoord * detailScaleAndFade2.xyx;
   OUT.detCoord2.w = clamp( ( detailScaleAndFade2.z - dist ) * detailScaleAndFade2.w, 0.0, 1.0 );
   
   // Eye Space Depth (Out)
   OUT.wsEyeVec = mul(objTrans, float4(IN.position.xyz,1)) - float4(eyePosWorld, 0.0);
   
   // GBuffer Conditioner
   OUT.gbNormal = mul(worldViewOnly, float4( normalize(IN.normal), 0.0 ) ).xyz;
   
   // DXTnm 1
   
   return OUT;
}
