//-----------------------------------------------------------------------------
// Interior debug views: every pixel of a draw in the colour the view chose for it
//-----------------------------------------------------------------------------

float4 shadeColor;

float4 main() : COLOR
{
   return shadeColor;
}
