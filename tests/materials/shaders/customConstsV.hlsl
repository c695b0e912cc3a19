// Moves the position by a matrix the material sets from a dynamic field.
float4x4 placement;

float4 main(float4 position : POSITION) : POSITION
{
   return mul(placement, position);
}
