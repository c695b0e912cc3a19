// The off-screen particles, with the edge mask in alpha.
sampler2D offscreenTex : register(S0);
sampler2D edgeTex : register(S1);

float4 main(float2 offscreenUV : TEXCOORD0, float2 edgeUV : TEXCOORD1) : COLOR
{
   float4 particles = tex2D(offscreenTex, offscreenUV);
   particles.a *= tex2D(edgeTex, edgeUV).r;
   return particles;
}
