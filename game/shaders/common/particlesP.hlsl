// A particle texel for the bin's blend (source ONE, destination one minus source alpha, or one minus
// source colour for subtractive systems). alphaFactor 1 weights the colour by its alpha (normal and additive
// systems); 0 takes it as it is (premultiplied and subtractive ones). alphaScale 0 writes no alpha, so that
// an additive system only adds.
sampler2D diffuseMap : register(S0);
float alphaFactor;
float alphaScale;

float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
   float4 texel = tex2D(diffuseMap, uv) * color;
   float weight = lerp(1.0, texel.a, saturate(alphaFactor));
   return float4(texel.rgb * weight, texel.a * alphaScale);
}
