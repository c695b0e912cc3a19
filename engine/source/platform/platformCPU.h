// What the processor offers: one process-wide record that code with processor-specific variants reads.
#pragma once

#include "platform/types.h"

enum ProcessorProperties : U32
{
   CPU_PROP_C = 0x1,
   CPU_PROP_FPU = 0x2,
   CPU_PROP_MMX = 0x4,
   CPU_PROP_3DNOW = 0x8,
   CPU_PROP_SSE = 0x10,
   CPU_PROP_RDTSC = 0x20,
   CPU_PROP_SSE2 = 0x40,
   CPU_PROP_MP = 0x800,
};

namespace Platform
{
   struct SystemInfo_struct
   {
      struct Processor
      {
         /// CPU_PROP_* bits of the features present.
         U32 properties = 0;
      } processor;
   };

   /// Filled when the program loads, from the features the processor reports.
   extern SystemInfo_struct SystemInfo;
}
