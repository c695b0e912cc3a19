// Passes the world position on to the pixel stage.
float4x4 modelview;

struct ConnectData
{
   float4 hpos : POSITION;
   float3 wsPosition : TEXCOORD0;
};

ConnectData main(float4 position : POSITION)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, position);
   OUT.wsPosition = position.xyz;
   return OUT;
}
