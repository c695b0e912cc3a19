// The scattering sky's dome: for each vertex the light scattered towards the viewer along the ray through
// it, sampled twice, as Rayleigh and Mie colours. Positions come in world units relative to the viewer;
// the planet's radius is 1 and the viewer stands on top of it.
float4x4 modelView;
float4 misc;             // camera height, its square, scale, scale over the Rayleigh scale depth
float4 sphereRadii;      // outer radius, its square, inner radius, its square
float4 scatteringCoeffs; // Rayleigh brightness, Rayleigh 4 pi, Mie brightness, Mie 4 pi
float3 camPos;
float3 lightDir;
float4 invWaveLength;

struct Conn
{
   float4 hpos : POSITION;
   float4 rayleighColor : TEXCOORD0;
   float4 mieColor : TEXCOORD1;
   float3 toCamera : TEXCOORD2;
};

// The optical depth's fit over the cosine of the angle to the vertical.
float vernierScale(float fCos)
{
   float x = 1.0 - fCos;
   return 0.25 * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

Conn main(float4 position : POSITION)
{
   Conn o;
   o.hpos = mul(modelView, position);

   float3 p = position.xyz * 1.5678895692872175e-7;
   p.z += sphereRadii.z;
   float3 ray = p - camPos;
   float far = length(ray);
   if (far > 0.0001)
      ray /= far;

   float depth = exp(misc.w * (sphereRadii.z - misc.x));
   float startOffset = depth * vernierScale(dot(ray, camPos));

   float sampleLength = far * 0.5;
   float scaledLength = sampleLength * misc.z;
   float3 sampleRay = ray * sampleLength;
   float3 s = camPos + sampleRay * 0.5;
   float3 front = float3(0.0, 0.0, 0.0);
   for (int i = 0; i < 2; i++)
   {
      float height = length(s);
      float lightAngle = dot(lightDir, s) / height;
      float cameraAngle = dot(ray, s) / height;
      float scatter = startOffset + depth * (vernierScale(lightAngle) - vernierScale(cameraAngle));
      float3 attenuation = exp(-scatter * (invWaveLength.xyz * scatteringCoeffs.y + scatteringCoeffs.w));
      front += attenuation * (depth * scaledLength);
      s += sampleRay;
   }

   o.mieColor = float4(front * scatteringCoeffs.z, 1.0);
   o.rayleighColor = float4(front * invWaveLength.xyz * scatteringCoeffs.x, 1.0);
   o.toCamera = camPos - p;
   return o;
}
