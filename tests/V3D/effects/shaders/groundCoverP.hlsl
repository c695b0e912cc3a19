// A ground cover billboard pixel: its image in the lightmap colour, the fade in the alpha.
sampler2D diffuseMap : register(S0);

float4 main(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR0
{
   float4 image = tex2D(diffuseMap, uv);
   return float4(image.rgb * color.rgb, image.a * color.a);
}
