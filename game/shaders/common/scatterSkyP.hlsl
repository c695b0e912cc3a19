// The scattering sky's colour: the Mie phase towards the sun added to the Rayleigh colour, tone-mapped
// by the exposure, then blended towards the night colour (or the night cube map) as the night falls.
float3 pLightDir;
float4 nightColor;
float2 nightInterpAndExposure; // exposure, night blend
float useCubemap;
samplerCUBE nightSky : register(S0);

struct Conn
{
   float4 rayleighColor : TEXCOORD0;
   float4 mieColor : TEXCOORD1;
   float3 toCamera : TEXCOORD2;
};

// The phase of a strongly forward-scattering Mie haze (asymmetry -0.991).
float miePhase(float c, float c2)
{
   const float g = -0.991;
   const float g2 = 0.982081;
   return 1.5 * ((1.0 - g2) / (2.0 + g2)) * (1.0 + c2) / pow(abs(1.0 + g2 - 2.0 * g * c), 1.5);
}

float4 main(Conn i) : COLOR0
{
   float3 d = normalize(i.toCamera);
   float cosAngle = dot(pLightDir, d) / length(d);
   float3 colour = i.rayleighColor.rgb + miePhase(cosAngle, cosAngle * cosAngle) * i.mieColor.rgb;
   float3 e = 1.0 - exp(-nightInterpAndExposure.x * colour);
   if (any(e < 0.0) || any(e > 1.0))
   {
      float len = length(e);
      if (len > 0.0)
         e /= len;
   }
   float3 night = useCubemap > 0.5 ? texCUBE(nightSky, -d).rgb * nightColor.rgb : nightColor.rgb;
   return float4(lerp(e, night, nightInterpAndExposure.y), 1.0);
}
