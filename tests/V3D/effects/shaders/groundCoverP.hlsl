// A ground cover billboard pixel: its image in the lightmap colour, the fade in the alpha. The pixel also
// drops what the object's alpha test (greater than 84) drops, for back ends that test only fixed-function
// output.
sampler2D diffuseMap : register(S0);

float4 main(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR0
{
   float4 image = tex2D(diffuseMap, uv);
   float alpha = image.a * color.a;
   clip(alpha - 84.5 / 255.0);
   return float4(image.rgb * color.rgb, alpha);
}
