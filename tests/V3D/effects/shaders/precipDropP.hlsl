// A drop or splash pixel: its atlas frame times the shading colour, faded.
sampler2D diffuseMap : register(S0);

float4 main(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR0
{
   return tex2D(diffuseMap, uv) * color;
}
