// The off-screen particles as they were drawn, already weighted for the bin's blend. Where a depth edge
// lies, the stencil keeps them out and the edge pass redraws those pixels at full resolution.
sampler2D offscreenTex : register(S0);

float4 main(float2 offscreenUV : TEXCOORD0) : COLOR
{
   return tex2D(offscreenTex, offscreenUV);
}
