// The math start-up: the C routines always, then the processor variants the features allow.
#include "math/mMathInit.h"

#include "console/console.h"
#include "math/mMathRoutines.h"
#include "platform/platformCPU.h"

// Installs the portable set before the processor sets, so entries a processor set leaves alone
// still hold a C routine, and a later set wins where two write the same entry.
void Math::init(U32 allowed)
{
   const U32 detected = Platform::SystemInfo.processor.properties;
   // A nonzero mask can only remove features: detected 0110 with allowed 0011 gives 0010, and a
   // mask sharing no bit with detected leaves just the C routines.
   const U32 features = allowed == 0 ? detected : (allowed & detected);

   Con::printf("Math Init:");
   Con::printf("   Installing Standard C extensions");
   MathRoutines::installC();
   Con::printf("   Installing Assembly extensions");

   if (features & CPU_PROP_FPU)
      Con::printf("   Installing FPU extensions");
   if (features & CPU_PROP_MMX)
   {
      Con::printf("   Installing MMX extensions");
      if (features & CPU_PROP_3DNOW)
      {
         Con::printf("   Installing 3DNow extensions");
         MathRoutines::install3DNow();
      }
   }
   if (features & CPU_PROP_SSE)
   {
      Con::printf("   Installing SSE extensions");
      MathRoutines::installSSE();
   }
   Con::printf(" ");
}
