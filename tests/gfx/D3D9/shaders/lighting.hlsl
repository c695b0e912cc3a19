// Shared by the vertex fixture through an #include.
float4 ambientColor;

float4 addAmbient(float4 color)
{
   return color + ambientColor;
}
