// The processor's features on this host, read when the program loads.
#include "platform/platformCPU.h"

namespace
{
   U32 detectProperties()
   {
      U32 properties = CPU_PROP_C | 0x1000;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_cpu_init();
      properties |= CPU_PROP_FPU | CPU_PROP_RDTSC; // every x86-64 processor has both
      if (__builtin_cpu_supports("mmx"))
         properties |= CPU_PROP_MMX;
      if (__builtin_cpu_supports("sse"))
         properties |= CPU_PROP_SSE;
      if (__builtin_cpu_supports("sse2"))
         properties |= CPU_PROP_SSE2;
#endif
      return properties;
   }
}

Platform::SystemInfo_struct Platform::SystemInfo = {{detectProperties()}};
