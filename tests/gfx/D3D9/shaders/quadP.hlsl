float4 scale;

float4 main(float4 col : COLOR0) : COLOR
{
   return col * scale;
}
