// What the processor is and offers: one process-wide record, filled by processor detection at start-up,
// that code with processor-specific variants reads. Also the floating-point control word the engine
// runs with.
#pragma once

#include "core/stringTable.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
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
   CPU_PROP_DEFAULT = 0x1000, ///< set from the start; no further meaning
};

/// Processor type codes (0 for a vendor the detection does not know).
enum ProcessorType : S32
{
   CPU_X86Compatible = 0,
   CPU_Intel_Unknown = 1,
   CPU_Intel_486 = 2,
   CPU_Intel_Pentium = 3,
   CPU_Intel_PentiumMMX = 4,
   CPU_Intel_PentiumPro = 5,
   CPU_Intel_PentiumII = 6,
   CPU_Intel_PentiumCeleron = 7,
   CPU_Intel_PentiumIII = 8,
   CPU_Intel_Pentium4 = 9,
   CPU_Intel_PentiumM = 10,
   CPU_Intel_Core = 11,
   CPU_Intel_Core2 = 12,
   CPU_Intel_Corei7Xeon = 13,
   CPU_AMD_K6 = 14,
   CPU_AMD_K6_2 = 15,
   CPU_AMD_K6_3 = 16, ///< also the K5's code
   CPU_AMD_Athlon = 17,
   CPU_AMD_Unknown = 18,
   CPU_Cyrix_6x86 = 19,
   CPU_Cyrix_MediaGX = 20,
   CPU_Cyrix_6x86MX = 21,
   CPU_Cyrix_GXm = 22,
   CPU_Cyrix_Unknown = 23,
};

namespace Platform
{
   struct SystemInfo_struct
   {
      struct Processor
      {
         S32 type = CPU_X86Compatible;
         StringTableEntry name = nullptr; ///< interned; "Unknown x86 Compatible" for an unknown vendor
         U32 mhz = 0;                     ///< 200 when the speed cannot be read
         bool isMultiCore = false;
         bool isHyperThreaded = false;
         U32 numLogicalProcessors = 0;    ///< processors in the process's affinity mask
         U32 numPhysicalProcessors = 0;   ///< distinct packages, at least 1 after detection
         U32 numCores = 0;                ///< distinct cores, at least 1 after detection
         /// CPU_PROP_* bits of the features present.
         U32 properties = CPU_PROP_C | CPU_PROP_DEFAULT;
      } processor;
   };

   /// Filled by initProcessor; read-only afterwards.
   extern SystemInfo_struct SystemInfo;

   /// Identifies the processor, prints what it found ("Processor Init:") and tells the subscribers of
   /// the processor-detected signal. Called once by the main loop's start-up.
   void initProcessor();
   /// Installs the math routine sets for the detected features that are also allowed (0: all detected).
   void initMath(U32 allowedProperties);

   /// The x87 control word of the calling thread (SSE arithmetic does not use it; long double does).
   /// Without an x87 unit the word is only recorded, so that code which saves and restores it around
   /// its work keeps working.
   U16 getFpuControlWord();
   void setFpuControlWord(U16 controlWord);
   /// Loads 0x27F: 53-bit precision, round to nearest, all exceptions masked.
   void setFpuControlDefault();
}

/// The pieces of detection, apart for tests and for the native side.
namespace ProcessorDetection
{
   /// Fired at the end of identification, so code with processor-specific variants can pick its own.
   Signal<void()>& getDetectedSignal();

   /// What the identification instruction answered (all zero without one).
   struct Identification
   {
      bool available = false;
      char vendor[13] = {};    ///< leaf 0: EBX, EDX, ECX
      U32 maxLeaf = 0;         ///< leaf 0: EAX
      U32 signature = 0;       ///< leaf 1 EAX with bits 14-15 and 28-31 cleared
      U32 features = 0;        ///< leaf 1 EDX, with bit 31 of extended leaf 0x80000001 EDX (3DNow) added
      U32 leaf1Ebx = 0;
      U32 leaf4Eax = 0;
   };

   /// Type, name and feature bits from the vendor, signature and features.
   struct Identity
   {
      S32 type = CPU_X86Compatible;
      const char* name = "Unknown x86 Compatible";
      U32 properties = 0;     ///< the CPU_PROP_* feature bits found
      bool knownVendor = false;
   };
   Identity identify(const char* vendor, U32 signature, U32 features);

   /// How the processors of the affinity mask are arranged.
   enum Status
   {
      NotDetermined = 0,
      HyperThreadingOn = 1,
      HyperThreadingOff = 2,
      NoHyperThreading = 3,
      MultiCoreNoHyperThreading = 4,
      MultiCoreHyperThreadingOn = 5,
      MultiCoreHyperThreadingOff = 6,
   };
   struct Counts
   {
      U32 numLogicalProcessors = 0;
      U32 numCores = 1;
      U32 numPhysicalProcessors = 1;
      Status status = NotDetermined;
   };
   /// Counts from the initial APIC id of every processor of the affinity mask.
   Counts countProcessors(U32 logicalPerPackage, U32 coresPerPackage, const Vector<U8>& apicIds);

   /// The counts of the processors this process may run on; when it may not run on all of the system's,
   /// the counting stops early (no logical processors, 1 core, NotDetermined).
   Counts countThisProcess(const Identification& id);
   Counts countThisProcess();

   /// The clock line: "   %s, ~%.2f Ghz", "   %s, ~%d Mhz", or "   %s, (Unknown) Mhz" for 0.
   void formatClockSpeed(char* buffer, U32 size, const char* name, U32 mhz);

   // --- the native side ---
   /// Reads the identification instruction's answers; false (all zero) where there is none.
   bool readIdentification(Identification& id);
   /// The initial APIC id of each processor of the process's affinity mask, in processor order, as the
   /// system recorded it on that processor (else read there); false when the process may not run on every
   /// processor of the system.
   bool readApicIds(Vector<U8>& apicIds);
   /// The processor's nominal clock speed in MHz; 0 when it cannot be read.
   U32 readClockSpeedMhz();
}
