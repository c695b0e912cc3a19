// Reads where two named targets lie inside their textures, so the compiler keeps both.
float4 rtParams3;
float4 rtParams4;

float4 main() : COLOR
{
   return rtParams3 + rtParams4;
}
