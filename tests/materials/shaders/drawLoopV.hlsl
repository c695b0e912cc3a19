// Uses the object and cube-map transforms and the eye vector, so the compiler keeps them all.
float4x4 objTrans;
float3x3 cubeTrans;
float3 vEye;
float3 cubeEyePos;

float4 main(float4 position : POSITION, float3 normal : NORMAL) : POSITION
{
   return mul(objTrans, position) + float4(mul(cubeTrans, normal) + vEye + cubeEyePos, 0);
}
