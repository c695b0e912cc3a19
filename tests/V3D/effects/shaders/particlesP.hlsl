// The vertex colour as it is: the pixels show where each quad lies and in which colour.
float4 main(float4 color : COLOR0) : COLOR
{
   return color;
}
