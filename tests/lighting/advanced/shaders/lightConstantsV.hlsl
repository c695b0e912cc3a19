// A light material's vertex shader for the tests: the position alone.
float4 main(float3 position : POSITION, uniform float4x4 modelview) : POSITION
{
   return mul(modelview, float4(position, 1.0));
}
