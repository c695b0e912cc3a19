// The basic clouds' colour: the texture as it is.
sampler2D diffuseMap : register(S0);

float4 main(float2 uv : TEXCOORD0) : COLOR0
{
   return tex2D(diffuseMap, uv);
}
