// A light material's pixel shader for the tests: it reads every constant the light bin and the light
// material instance set, so that each has a handle.
float4 main(uniform float4 zNearFarInvNearFar,
            uniform float4 farPlane,
            uniform float4 vsFarPlane,
            uniform float  negFarPlaneDotEye,
            uniform float3 lightPosition,
            uniform float3 lightDirection,
            uniform float4 lightColor,
            uniform float  lightBrightness,
            uniform float2 lightAttenuation,
            uniform float  lightRange,
            uniform float4 lightAmbient,
            uniform float4 lightTrilight,
            uniform float4 lightSpotParams,
            uniform float  constantSpecularPower,
            uniform float4 lightMapParams) : COLOR0
{
   float4 sum = zNearFarInvNearFar + farPlane + vsFarPlane + lightColor + lightAmbient + lightTrilight +
                lightSpotParams + lightMapParams;
   sum.xyz += lightPosition + lightDirection;
   sum.xy += lightAttenuation;
   sum.x += negFarPlaneDotEye + lightBrightness + lightRange + constantSpecularPower;
   return sum;
}
