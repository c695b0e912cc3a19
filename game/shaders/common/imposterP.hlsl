// An imposter texel: the atlas colour lit by the sun through the atlas normal, plus the light buffer. The
// atlas normal was taken in the picture's own view space (x right, y up, z towards the camera), which the
// camera-facing quad shares. Pixels below the fade's share of the atlas alpha are cut, so that imposters
// dissolve as they fade.
sampler2D diffuseMap : register(S0);
sampler2D normalMap : register(S1);
sampler2D lightInfoBuffer : register(S2);
float3 sunDir;
float4 lightColor;
float4 ambient;
float4 lightTexRT;

struct Conn
{
   float2 uv : TEXCOORD0;
   float4 screen : TEXCOORD1;
   float alpha : TEXCOORD2;
   float3 right : TEXCOORD3;
   float3 up : TEXCOORD4;
   float3 toCamera : TEXCOORD5;
};

float4 main(Conn IN) : COLOR
{
   float4 texel = tex2D(diffuseMap, IN.uv);
   clip(texel.a - ((1.0 - IN.alpha) * 0.9 + 0.1));
   float3 n = tex2D(normalMap, IN.uv).xyz * 2.0 - 1.0;
   float3 normal = normalize(IN.right * n.x + IN.up * n.y + IN.toCamera * n.z);
   float2 at = lightTexRT.xy + (IN.screen.xy / IN.screen.w * float2(0.5, -0.5) + 0.5) * lightTexRT.zw;
   float4 light = tex2D(lightInfoBuffer, at);
   texel.rgb *= saturate(dot(normal, -sunDir)) * lightColor.rgb + ambient.rgb + light.rgb;
   texel.a = 1.0;
   return texel;
}
