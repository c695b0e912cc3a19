// Grey of the brightness TINT; compiles only when the macro USE_TINT is defined as well.
#ifndef USE_TINT
#error USE_TINT is not defined
#endif

float4 main() : COLOR
{
   return float4(TINT, TINT, TINT, 1.0);
}
