float4 main(float2 texCoord : TEXCOORD0) : COLOR
{
   return undeclaredThing * texCoord.x;
}
