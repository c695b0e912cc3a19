// Processor identification: names and types from the vendor and signature, the processor counts from
// their APIC ids, and the start-up report.
#include "platform/platformCPU.h"
#include "platform/platformBitmapRoutines.h"

#include "console/console.h"
#include "math/mMathInit.h"
#include "platform/platform.h"

// Turns raw processor identification into the type, name, property bits and counts held in
// SystemInfo. initProcessor drives the work: identify decodes the vendor, signature and feature
// bits, and for a known vendor countProcessors works out the topology from the APIC ids. Then the
// detected signal fires, the clock speed is read and reported, and the bitmap routines are chosen
// from the finished property bits. The remaining functions pass on the math set-up and read or
// write the floating-point control word.
Platform::SystemInfo_struct Platform::SystemInfo;

namespace
{
#if !defined(__x86_64__) && !defined(__i386__)
   U16 sFpuControlWord = 0x27F; // no x87 unit: the word is only recorded
#endif

   // Counts the bits up to the highest one set. Called with a count less one, it gives the width
   // of an id field for that many items: 4 items give bitWidth(3) = 2, 6 items give 3, and a
   // single item gives 0.
   U32 bitWidth(U32 value)
   {
      U32 bits = 0;
      while (value)
      {
         ++bits;
         value >>= 1;
      }
      return bits;
   }

   void identifyIntel(U32 family, U32 model, U32 extendedModel, ProcessorDetection::Identity& out)
   {
      // Captures out by reference, so the type and name are replaced together.
      auto set = [&](S32 type, const char* name) {
         out.type = type;
         out.name = name;
      };
      switch (family)
      {
         case 4: set(CPU_Intel_486, "Intel 486 class"); break;
         case 5:
            if (model >= 1 && model <= 3)
               set(CPU_Intel_Pentium, "Intel Pentium");
            else if (model == 4)
               set(CPU_Intel_PentiumMMX, "Intel Pentium MMX");
            else
               set(CPU_Intel_Pentium, "Intel (unknown)");
            break;
         case 6:
            // Within family 6 the four-bit model decides, except for models 10 and 13, which were
            // used again by later processors and need the extended model as well.
            switch (model)
            {
               case 1: set(CPU_Intel_PentiumPro, "Intel Pentium Pro"); break;
               case 3:
               case 5: set(CPU_Intel_PentiumII, "Intel Pentium II"); break;
               case 6: set(CPU_Intel_PentiumCeleron, "Intel Pentium Celeron"); break;
               case 7:
               case 8:
               case 11: set(CPU_Intel_PentiumIII, "Intel Pentium III"); break;
               case 10:
                  if (extendedModel == 1)
                     set(CPU_Intel_Corei7Xeon, "Intel Core i7 / Xeon");
                  else
                     set(CPU_Intel_PentiumIII, "Intel Pentium III Xeon");
                  break;
               case 13:
                  if (extendedModel == 1)
                     set(CPU_Intel_Corei7Xeon, "Intel Core i7 / Xeon");
                  else
                     set(CPU_Intel_PentiumM, "Intel Pentium/Celeron M");
                  break;
               case 14: set(CPU_Intel_Core, "Intel Core"); break;
               case 15: set(CPU_Intel_Core2, "Intel Core 2"); break;
               // An unlisted model still gets a family 6 type; only the name says that it was not
               // recognised.
               default: set(CPU_Intel_PentiumPro, "Intel (unknown)"); break;
            }
            break;
         case 15: set(CPU_Intel_Pentium4, "Intel Pentium 4"); break;
         default: set(CPU_Intel_Unknown, "Intel (unknown)"); break;
      }
   }

   // The model ranges are tested in ascending order, so each branch relies on the ones before it.
   // The family is the four-bit base field, so a signature with family 15 ends up as unknown.
   void identifyAMD(U32 family, U32 model, ProcessorDetection::Identity& out)
   {
      if (family == 5)
      {
         if (model <= 3)
         {
            out.type = CPU_AMD_K6_3; // the K5 shares the K6-3's code
            out.name = "AMD K5";
         }
         else if (model <= 7)
         {
            out.type = CPU_AMD_K6;
            out.name = "AMD K6";
         }
         else if (model == 8)
         {
            out.type = CPU_AMD_K6_2;
            out.name = "AMD K6-2";
         }
         else
         {
            out.type = CPU_AMD_K6_3;
            out.name = "AMD K6-3";
         }
      }
      else if (family == 6)
      {
         out.type = CPU_AMD_Athlon;
         out.name = "AMD Athlon";
      }
      else
      {
         out.type = CPU_AMD_Unknown;
         out.name = "AMD (unknown)";
      }
   }

   void identifyCyrix(U32 signature, ProcessorDetection::Identity& out)
   {
      // The whole signature is compared, stepping included, so 0x521 does not match 0x520 and
      // falls to the default.
      switch (signature)
      {
         case 0x440: out.type = CPU_Cyrix_MediaGX; out.name = "Cyrix Media GX"; break;
         case 0x520: out.type = CPU_Cyrix_6x86; out.name = "Cyrix 6x86"; break;
         case 0x540: out.type = CPU_Cyrix_GXm; out.name = "Cyrix GXm"; break;
         case 0x600: out.type = CPU_Cyrix_6x86MX; out.name = "Cyrix 6x86mx/MII"; break;
         default: out.type = CPU_Cyrix_Unknown; out.name = "Cyrix (unknown)"; break;
      }
   }
}

Signal<void()>& ProcessorDetection::getDetectedSignal()
{
   // A local static is built on the first call, so code that connects during static initialisation
   // finds a finished signal whatever the order of the source files.
   static Signal<void()> detected;
   return detected;
}

// Works only from its arguments and touches no global state. An unrecognised vendor still gets the
// FPU, RDTSC and MMX bits, but keeps the default type and name of Identity.
ProcessorDetection::Identity ProcessorDetection::identify(const char* vendor, U32 signature, U32 features)
{
   Identity out;
   if (features & (1u << 0))
      out.properties |= CPU_PROP_FPU;
   if (features & (1u << 4))
      out.properties |= CPU_PROP_RDTSC;
   if (features & (1u << 23))
      out.properties |= CPU_PROP_MMX;

   // For the signature 0x106A5 this gives family 6, model 10 and extended model 1, which
   // identifyIntel names Core i7 / Xeon.
   const U32 family = (signature >> 8) & 0xF;
   const U32 model = (signature >> 4) & 0xF;
   const U32 extendedModel = (signature >> 16) & 0xF;
   if (dStrcmp(vendor, "GenuineIntel") == 0)
   {
      out.knownVendor = true;
      // The SSE bits are taken only inside the branches of the two vendors that use them, so other
      // processors never report SSE here.
      if (features & (1u << 25))
         out.properties |= CPU_PROP_SSE;
      if (features & (1u << 26))
         out.properties |= CPU_PROP_SSE2;
      identifyIntel(family, model, extendedModel, out);
   }
   else if (dStrcmp(vendor, "AuthenticAMD") == 0)
   {
      out.knownVendor = true;
      if (features & (1u << 31))
         out.properties |= CPU_PROP_3DNOW;
      if (features & (1u << 26))
         out.properties |= CPU_PROP_SSE2;
      if (features & (1u << 25))
         out.properties |= CPU_PROP_SSE;
      identifyAMD(family, model, out);
   }
   else if (dStrcmp(vendor, "CyrixInstead") == 0)
   {
      out.knownVendor = true;
      identifyCyrix(signature, out);
   }
   return out;
}

// Splits each APIC id into thread, core and package fields, from the low bits up, and counts the
// distinct cores and packages. With 8 logical processors and 4 cores a package, ids 0 to 7 give
// one package, 4 cores and 8 logical processors, hence MultiCoreHyperThreadingOn.
ProcessorDetection::Counts ProcessorDetection::countProcessors(U32 logicalPerPackage, U32 coresPerPackage,
                                                               const Vector<U8>& apicIds)
{
   Counts counts;
   // Guards the division below.
   if (coresPerPackage == 0)
      coresPerPackage = 1;
   // A processor that reports fewer logical processors than cores per package would give no bits to
   // split off; it has one logical processor a core.
   U32 logicalPerCore = logicalPerPackage / coresPerPackage;
   if (logicalPerCore == 0)
      logicalPerCore = 1;
   // In the example of 8 logical processors and 4 cores, smtBits is 1 and coreBits is 2, so id 5
   // (binary 101) is core 2 of package 0.
   const U32 smtBits = bitWidth(logicalPerCore - 1);
   const U32 coreBits = bitWidth(coresPerPackage - 1);

   Vector<U32> cores;    // package << 8 | core
   Vector<U32> packages;
   for (U8 id : apicIds)
   {
      // With one core a package, coreBits is 0, the mask is 0 and the core number is always 0.
      const U32 core = (U32(id) >> smtBits) & ((1u << coreBits) - 1);
      const U32 package = U32(id) >> (smtBits + coreBits);
      // Core numbers repeat from package to package, so the key carries both. An id has eight
      // bits, so the core part cannot reach the package part.
      const U32 coreKey = (package << 8) | core;
      if (!cores.contains(coreKey))
         cores.push_back(coreKey);
      if (!packages.contains(package))
         packages.push_back(package);
   }
   // An empty id list reports no logical processors, but still one core and one package.
   counts.numLogicalProcessors = apicIds.size();
   counts.numCores = cores.size() ? cores.size() : 1;
   counts.numPhysicalProcessors = packages.size() ? packages.size() : 1;

   // More cores than packages means that some package has several cores. Two packages with one
   // core each take the other branch.
   if (counts.numPhysicalProcessors < counts.numCores)
   {
      if (logicalPerCore == 1)
         counts.status = MultiCoreNoHyperThreading;
      else if (counts.numCores < counts.numLogicalProcessors)
         counts.status = MultiCoreHyperThreadingOn;
      else
         counts.status = MultiCoreHyperThreadingOff;
   }
   else
   {
      if (logicalPerCore == 1)
         counts.status = NoHyperThreading;
      else if (counts.numCores < counts.numLogicalProcessors)
         counts.status = HyperThreadingOn;
      else
         counts.status = HyperThreadingOff;
   }
   return counts;
}

ProcessorDetection::Counts ProcessorDetection::countThisProcess(const Identification& id)
{
   Vector<U8> apicIds;
   // Without the ids there is nothing to count, so the caller gets a default Counts.
   if (!readApicIds(apicIds))
      return Counts();
   // The package fields are used only when feature bit 28 is set; otherwise the package is taken
   // as one core with one logical processor.
   const bool hyperThreading = (id.features & (1u << 28)) != 0;
   const U32 logicalPerPackage = hyperThreading ? (id.leaf1Ebx >> 16) & 0xFF : 1;
   // The top six bits of leaf 4's EAX hold the core count less one: 0x0C000000 gives 3, hence 4
   // cores. Processors without that leaf count as single-core.
   const U32 coresPerPackage = hyperThreading && id.maxLeaf >= 4 ? 1 + (id.leaf4Eax >> 26) : 1;
   return countProcessors(logicalPerPackage, coresPerPackage, apicIds);
}

ProcessorDetection::Counts ProcessorDetection::countThisProcess()
{
   Identification id;
   readIdentification(id);
   return countThisProcess(id);
}

// Zero stands for an unknown speed. 999 prints as "~999 Mhz", 1000 as "~1.00 Ghz" and 2400 as
// "~2.40 Ghz".
void ProcessorDetection::formatClockSpeed(char* buffer, U32 size, const char* name, U32 mhz)
{
   if (mhz == 0)
      dSprintf(buffer, size, "   %s, (Unknown) Mhz", name);
   else if (mhz >= 1000)
      dSprintf(buffer, size, "   %s, ~%.2f Ghz", name, F32(mhz) / 1000.0f);
   else
      dSprintf(buffer, size, "   %s, ~%d Mhz", name, S32(mhz));
}

void Platform::initProcessor()
{
   using namespace ProcessorDetection;
   Con::printf("Processor Init:");
   SystemInfo_struct::Processor& cpu = SystemInfo.processor;
   cpu.type = CPU_X86Compatible;
   cpu.name = StringTable::insert("Unknown x86 Compatible");
   cpu.mhz = 0;
   // Later steps only add bits to this base set, so these two stay set whatever is detected.
   cpu.properties = CPU_PROP_C | CPU_PROP_DEFAULT;

   Identification id;
   readIdentification(id);
   const Identity identity = identify(id.vendor, id.signature, id.features);
   cpu.properties |= identity.properties;
   cpu.type = identity.type;
   cpu.name = StringTable::insert(identity.name);
   // For an unknown vendor the count fields and the two flags keep whatever SystemInfo held
   // before.
   if (identity.knownVendor)
   {
      cpu.numCores = cpu.numPhysicalProcessors = 1;
      const Counts counts = countThisProcess(id);
      cpu.numLogicalProcessors = counts.numLogicalProcessors;
      cpu.numCores = counts.numCores;
      cpu.numPhysicalProcessors = counts.numPhysicalProcessors;
      cpu.isHyperThreaded = counts.status == HyperThreadingOn || counts.status == MultiCoreHyperThreadingOn;
      cpu.isMultiCore = counts.status == MultiCoreNoHyperThreading || counts.status == MultiCoreHyperThreadingOn ||
                        counts.status == MultiCoreHyperThreadingOff;
   }
   // Listeners run with the type, name and counts filled in, but before the clock speed is read:
   // they see mhz as 0 and do not yet see CPU_PROP_MP from this run.
   getDetectedSignal().trigger();

   char line[256];
   cpu.mhz = readClockSpeedMhz();
   formatClockSpeed(line, sizeof(line), cpu.name, cpu.mhz);
   Con::printf("%s", line);
   // The fallback comes after the report, so the console shows the speed as unknown while later
   // readers of SystemInfo get a non-zero 200.
   if (cpu.mhz == 0)
      cpu.mhz = 200;

   if (cpu.numCores > 0 || cpu.numPhysicalProcessors > 0 || cpu.isHyperThreaded)
      cpu.properties |= CPU_PROP_MP;

   if (cpu.properties & CPU_PROP_FPU)
      Con::printf("   FPU detected");
   if (cpu.properties & CPU_PROP_MMX)
      Con::printf("   MMX detected");
   if (cpu.properties & CPU_PROP_3DNOW)
      Con::printf("   3DNow detected");
   if (cpu.properties & CPU_PROP_SSE)
      Con::printf("   SSE detected");
   if (cpu.properties & CPU_PROP_SSE2)
      Con::printf("   SSE2 detected");
   if (cpu.isHyperThreaded)
      Con::printf("   HT detected");
   if (cpu.properties & CPU_PROP_MP)
      Con::printf("   MP detected [%i cores, %i logical, %i physical]", S32(cpu.numCores),
                  S32(cpu.numLogicalProcessors), S32(cpu.numPhysicalProcessors));
   Con::printf(" ");

   // Runs after the property bits are complete, since the MMX bit decides which routines are
   // installed.
   installBitmapRoutines(cpu.properties);
}

void Platform::initMath(U32 allowedProperties)
{
   Math::init(allowedProperties);
}

U16 Platform::getFpuControlWord()
{
#if defined(__x86_64__) || defined(__i386__)
   U16 controlWord = 0;
   // Stores the x87 control word without first waiting for pending floating-point exceptions. The
   // instruction writes to memory, hence the "=m" operand.
   __asm__ __volatile__("fnstcw %0" : "=m"(controlWord));
   return controlWord;
#else
   return sFpuControlWord;
#endif
}

void Platform::setFpuControlWord(U16 controlWord)
{
#if defined(__x86_64__) || defined(__i386__)
   __asm__ __volatile__("fldcw %0" : : "m"(controlWord));
#else
   // Only recorded, so that getFpuControlWord returns what was last set and save-and-restore code
   // behaves the same on these processors.
   sFpuControlWord = controlWord;
#endif
}

void Platform::setFpuControlDefault()
{
   // The same value the recorded word starts with on processors without an x87 unit.
   setFpuControlWord(0x27F);
}
