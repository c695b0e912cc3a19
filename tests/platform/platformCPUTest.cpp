/*
 * Checks the processor detection first against tables of hand-built inputs, then against the
 * machine the tests run on. The table tests call identify, countProcessors and formatClockSpeed
 * directly, so their results do not depend on the host. The start-up test attaches a console
 * consumer and a signal subscriber, runs Platform::initProcessor and compares the printed lines
 * with Platform::SystemInfo. The control word tests change state of the calling thread and put it
 * back at their end, and the APIC id test asks chosen processors for their id with CPUID.
 */
#include "console/console.h"
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <string>
#include <vector>

using namespace ProcessorDetection;

namespace
{
   // Packs the fields where CPUID leaf 1 reports them: model in bits 4 to 7, family in 8 to 11,
   // extended model from 16, with the stepping in the low four bits left 0. signature(6, 10, 1)
   // gives 0x106A0. Nothing is masked, so a family or model above 15 would spill into higher bits.
   U32 signature(U32 family, U32 model, U32 extendedModel = 0)
   {
      return (extendedModel << 16) | (family << 8) | (model << 4);
   }

   // collect is a plain function without a context pointer, so the lines land in this file-wide
   // list, which has to be cleared before a test listens.
   std::vector<std::string> sLines;
   void collect(U32, const char* line) { sLines.push_back(line); }
}

// For Intel family 6 the extended model can decide: model 10 is type 13 with extended model 1 but
// type 8 with 0. An unlisted model still gets a type from its vendor, as family 6 model 9 gives 5
// and "Intel (unknown)". The Cyrix rows pass whole signatures, because there the low four bits
// count too: 0x520 is type 19, 0x521 is type 23.
TEST(ProcessorDetection, VendorFamilyAndModelNameTheProcessor)
{
   struct Case
   {
      const char* vendor;
      U32 signature;
      S32 type;
      const char* name;
   } cases[] = {
      {"GenuineIntel", signature(6, 15), 12, "Intel Core 2"},
      {"GenuineIntel", signature(6, 10, 1), 13, "Intel Core i7 / Xeon"},
      {"GenuineIntel", signature(6, 10, 0), 8, "Intel Pentium III Xeon"},
      {"GenuineIntel", signature(6, 13, 1), 13, "Intel Core i7 / Xeon"},
      {"GenuineIntel", signature(6, 13, 0), 10, "Intel Pentium/Celeron M"},
      {"GenuineIntel", signature(6, 14), 11, "Intel Core"},
      {"GenuineIntel", signature(6, 1), 5, "Intel Pentium Pro"},
      {"GenuineIntel", signature(6, 5), 6, "Intel Pentium II"},
      {"GenuineIntel", signature(6, 6), 7, "Intel Pentium Celeron"},
      {"GenuineIntel", signature(6, 11), 8, "Intel Pentium III"},
      {"GenuineIntel", signature(6, 9), 5, "Intel (unknown)"},
      {"GenuineIntel", signature(5, 0), 3, "Intel (unknown)"},
      {"GenuineIntel", signature(5, 2), 3, "Intel Pentium"},
      {"GenuineIntel", signature(5, 4), 4, "Intel Pentium MMX"},
      {"GenuineIntel", signature(5, 7), 3, "Intel (unknown)"},
      {"GenuineIntel", signature(4, 3), 2, "Intel 486 class"},
      {"GenuineIntel", signature(15, 2), 9, "Intel Pentium 4"},
      {"GenuineIntel", signature(7, 0), 1, "Intel (unknown)"},
      {"AuthenticAMD", signature(5, 1), 16, "AMD K5"},
      {"AuthenticAMD", signature(5, 6), 14, "AMD K6"},
      {"AuthenticAMD", signature(5, 8), 15, "AMD K6-2"},
      {"AuthenticAMD", signature(5, 9), 16, "AMD K6-3"},
      {"AuthenticAMD", signature(6, 4), 17, "AMD Athlon"},
      {"AuthenticAMD", signature(15, 1), 18, "AMD (unknown)"},
      {"CyrixInstead", 0x440, 20, "Cyrix Media GX"},
      {"CyrixInstead", 0x520, 19, "Cyrix 6x86"},
      {"CyrixInstead", 0x540, 22, "Cyrix GXm"},
      {"CyrixInstead", 0x600, 21, "Cyrix 6x86mx/MII"},
      {"CyrixInstead", 0x521, 23, "Cyrix (unknown)"},
      {"HygonGenuine", signature(15, 1), 0, "Unknown x86 Compatible"},
      {"", 0, 0, "Unknown x86 Compatible"},
   };
   for (const Case& c : cases)
   {
      const Identity id = identify(c.vendor, c.signature, 0);
      EXPECT_EQ(id.type, c.type) << c.vendor << " " << std::hex << c.signature;
      EXPECT_STREQ(id.name, c.name) << c.vendor << " " << std::hex << c.signature;
      // Type 0 is expected for unlisted vendors alone; the "(unknown)" names of Intel, AMD and
      // Cyrix carry a nonzero type and count as known.
      EXPECT_EQ(id.knownVendor, c.type != 0);
   }
}

TEST(ProcessorDetection, FeatureBitsDependOnTheVendor)
{
   // Bits of the CPUID feature word: 0 is the FPU, 4 the time stamp counter, 23 MMX, 25 SSE and 26
   // SSE2. Bit 31 becomes 3DNow for AMD and is ignored for the other vendors here, and the SSE
   // bits are ignored for Cyrix and for a vendor that is not known.
   const U32 all = (1u << 0) | (1u << 4) | (1u << 23) | (1u << 25) | (1u << 26) | (1u << 31);
   const U32 common = CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX;
   EXPECT_EQ(identify("GenuineIntel", signature(6, 15), all).properties, common | CPU_PROP_SSE | CPU_PROP_SSE2);
   EXPECT_EQ(identify("AuthenticAMD", signature(6, 4), all).properties,
             common | CPU_PROP_SSE | CPU_PROP_SSE2 | CPU_PROP_3DNOW);
   EXPECT_EQ(identify("CyrixInstead", 0x600, all).properties, common);
   EXPECT_EQ(identify("SomeoneElse!", 0, all).properties, common);
   EXPECT_EQ(identify("GenuineIntel", signature(6, 15), 1u << 23).properties, U32(CPU_PROP_MMX));
}

// Logical processors divided by cores gives the threads per core, which says how ids group. With 4
// and 2, ids 0 and 1 share a core, as do 2 and 3: four ids make two cores with hyper-threading on,
// while ids 0 and 2 alone are two cores with it off. With 2 and 1, ids 0 and 2 fall into separate
// packages. A logical count of 0 must not break the division, and an empty id list still reports
// one core and one package.
TEST(ProcessorDetection, ApicIdsGiveCoresPackagesAndHyperThreading)
{
   struct Case
   {
      const char* what;
      U32 logicalPerPackage, coresPerPackage;
      std::vector<U8> ids;
      U32 logical, cores, packages;
      Status status;
   } cases[] = {
      {"one core", 1, 1, {0}, 1, 1, 1, NoHyperThreading},
      {"two cores with hyper-threading", 4, 2, {0, 1, 2, 3}, 4, 2, 1, MultiCoreHyperThreadingOn},
      {"two cores, hyper-threading off", 4, 2, {0, 2}, 2, 2, 1, MultiCoreHyperThreadingOff},
      {"four cores", 4, 4, {0, 1, 2, 3}, 4, 4, 1, MultiCoreNoHyperThreading},
      {"two hyper-threaded packages", 2, 1, {0, 1, 2, 3}, 4, 2, 2, HyperThreadingOn},
      {"two packages, hyper-threading off", 2, 1, {0, 2}, 2, 2, 2, HyperThreadingOff},
      {"fewer logical than cores reported", 0, 2, {0, 1}, 2, 2, 1, MultiCoreNoHyperThreading},
      {"nothing counted", 2, 2, {}, 0, 1, 1, NoHyperThreading},
   };
   for (const Case& c : cases)
   {
      Vector<U8> ids;
      for (U8 id : c.ids)
         ids.push_back(id);
      const Counts counts = countProcessors(c.logicalPerPackage, c.coresPerPackage, ids);
      EXPECT_EQ(counts.numLogicalProcessors, c.logical) << c.what;
      EXPECT_EQ(counts.numCores, c.cores) << c.what;
      EXPECT_EQ(counts.numPhysicalProcessors, c.packages) << c.what;
      EXPECT_EQ(counts.status, c.status) << c.what;
   }
}

// The unit changes at exactly 1000, and gigahertz are rounded to two decimals, so 2667 prints as
// 2.67. A speed of 0 means it could not be measured and drops the tilde.
TEST(ProcessorDetection, ClockSpeedLineSwitchesToGigahertzAtOneThousand)
{
   struct Case
   {
      U32 mhz;
      const char* line;
   } cases[] = {
      {1000, "   Intel Core 2, ~1.00 Ghz"},
      {999, "   Intel Core 2, ~999 Mhz"},
      {2667, "   Intel Core 2, ~2.67 Ghz"},
      {0, "   Intel Core 2, (Unknown) Mhz"},
   };
   for (const Case& c : cases)
   {
      char line[128];
      formatClockSpeed(line, sizeof(line), "Intel Core 2", c.mhz);
      EXPECT_STREQ(line, c.line);
   }
}

TEST(ProcessorDetection, StartUpReportDescribesThisProcessor)
{
   sLines.clear();
   struct Subscriber
   {
      U32 calls = 0;
      StringTableEntry nameSeen = nullptr;
      void onDetected()
      {
         ++calls;
         nameSeen = Platform::SystemInfo.processor.name;
      }
   } subscriber;
   // Both listeners must be in place before initProcessor runs. They are detached before the first
   // ASSERT, which could leave the test early while the signal still pointed at the local
   // subscriber.
   ProcessorDetection::getDetectedSignal().notify(&subscriber, &Subscriber::onDetected);
   Con::addConsumer(collect);
   Platform::initProcessor();
   Con::removeConsumer(collect);
   ProcessorDetection::getDetectedSignal().remove(&subscriber, &Subscriber::onDetected);
   EXPECT_EQ(subscriber.calls, 1u);
   EXPECT_EQ(subscriber.nameSeen, Platform::SystemInfo.processor.name); // told once the record is filled

   const Platform::SystemInfo_struct::Processor& cpu = Platform::SystemInfo.processor;
   // The shortest report is the heading, the processor line and the closing " "; the checks below
   // index into the list and rely on this.
   ASSERT_GE(sLines.size(), 3u);
   EXPECT_EQ(sLines.front(), "Processor Init:");
   // rfind with start position 0 can match only at the beginning, so this is a prefix test.
   EXPECT_EQ(sLines[1].rfind(std::string("   ") + cpu.name + ", ", 0), 0u) << sLines[1];
   EXPECT_EQ(sLines.back(), " ");
   EXPECT_GT(cpu.mhz, 0u);
   EXPECT_TRUE(cpu.properties & CPU_PROP_C);
   EXPECT_TRUE(cpu.properties & CPU_PROP_DEFAULT);

   // Each feature line appears at most once and in the fixed order.
   const char* order[] = {"   FPU detected", "   MMX detected", "   3DNow detected", "   SSE detected",
                          "   SSE2 detected", "   HT detected"};
   // Index of the next line not yet accounted for, after the heading and the processor line. It
   // moves only on a match, so a repeated or misplaced feature line stops it. With FPU, MMX and
   // SSE lines it goes from 2 to 5, the index of the closing line in a report of six.
   size_t at = 2;
   for (const char* feature : order)
   {
      if (at < sLines.size() && sLines[at] == feature)
         ++at;
   }
   if (cpu.properties & CPU_PROP_MP)
   {
      const std::string mp = "   MP detected [" + std::to_string(cpu.numCores) + " cores, " +
                             std::to_string(cpu.numLogicalProcessors) + " logical, " +
                             std::to_string(cpu.numPhysicalProcessors) + " physical]";
      ASSERT_LT(at, sLines.size());
      EXPECT_EQ(sLines[at], mp);
      ++at;
   }
   EXPECT_EQ(at, sLines.size() - 1) << "unexpected line: " << (at < sLines.size() ? sLines[at] : "");

#if defined(__x86_64__)
   EXPECT_TRUE(cpu.properties & CPU_PROP_FPU);
   // An unknown vendor gets no SSE2 flag even when the processor has it, as the "SomeoneElse!"
   // case above shows.
   if (cpu.type != CPU_X86Compatible)
   {
      EXPECT_TRUE(cpu.properties & CPU_PROP_SSE2); // every 64-bit processor has it
      EXPECT_GE(cpu.numCores, 1u);
      EXPECT_GE(cpu.numPhysicalProcessors, 1u);
   }
#endif
}

TEST(ProcessorDetection, FpuControlWordIsRecordedAndResetToTheDefault)
{
   // The checks up to the restore are EXPECTs, which carry on after a mismatch, so the old word is
   // put back either way.
   const U16 before = Platform::getFpuControlWord();
   Platform::setFpuControlWord(0x7F);
   EXPECT_EQ(Platform::getFpuControlWord(), 0x7F);
   Platform::setFpuControlDefault();
   EXPECT_EQ(Platform::getFpuControlWord(), 0x27F);
   Platform::setFpuControlWord(before);
}

#if defined(__x86_64__) || defined(__i386__)
namespace
{
   // 1 + 2^-bits in x87 arithmetic, which rounds to the precision the control word sets.
   bool x87KeepsBit(S32 bits)
   {
      // volatile keeps the compiler from working out the result itself, so the additions and
      // divisions run under the current control word.
      volatile long double one = 1.0L;
      volatile long double tiny = 1.0L;
      // Halving a power of two is exact at each precision, so the final addition is the one step
      // that can round.
      for (S32 i = 0; i < bits; ++i)
         tiny = tiny / 2;
      volatile long double sum = one + tiny;
      return sum != one;
   }
}

TEST(ProcessorDetection, FpuControlWordSetsTheX87Precision)
{
   const U16 before = Platform::getFpuControlWord();
   struct Case
   {
      U16 controlWord;
      S32 bits;
      bool kept;
   };
   // 1 + 2^-n needs n + 1 mantissa bits. Bit 52 needs 53 and just fits the default, bit 60 needs
   // 61 and is rounded away there, and bit 23 just fits 24.
   const Case cases[] = {
      {0x37F, 60, true},  // 64-bit mantissa
      {0x27F, 52, true},  // the engine's default: 53-bit mantissa, round to nearest
      {0x27F, 60, false},
      {0x07F, 23, true},  // 24-bit mantissa
      {0x07F, 30, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << std::hex << c.controlWord << " bit " << std::dec << c.bits);
      Platform::setFpuControlWord(c.controlWord);
      EXPECT_EQ(x87KeepsBit(c.bits), c.kept);
   }
   Platform::setFpuControlDefault();
   EXPECT_FALSE(x87KeepsBit(60));
   EXPECT_EQ(Platform::getFpuControlWord(), 0x27F);
   Platform::setFpuControlWord(before);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

// The ids come from the system's record; each must be what the processor itself answers when asked on it.
TEST(ProcessorDetection, ApicIdsAreWhatEachProcessorAnswers)
{
   cpu_set_t mask;
   ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
   Vector<U8> ids;
   if (!readApicIds(ids))
      GTEST_SKIP() << "the process may not run on every processor";
   ASSERT_EQ(ids.size(), U32(CPU_COUNT(&mask)));

   // A thread of its own is moved onto the first, a middle and the last processor and asked there.
   std::vector<int> processors;
   // Collected in ascending order, since ids[index] is later compared with the answer of
   // processors[index].
   for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &mask))
         processors.push_back(cpu);
   // On a small machine the picks coincide: with two processors they are 0, 1 and 1.
   for (const size_t index : {size_t(0), processors.size() / 2, processors.size() - 1})
   {
      // Lives on this stack frame while the thread writes to it, so the join has to come before
      // the answer is read or the loop goes on. An answer of -1 means the thread could not be
      // moved.
      struct Question
      {
         int cpu;
         int answer = -1;
      } question{processors[index]};
      pthread_t thread;
      ASSERT_EQ(pthread_create(
                   &thread, nullptr,
                   [](void* argument) -> void* {
                      Question* q = static_cast<Question*>(argument);
                      cpu_set_t one;
                      CPU_ZERO(&one);
                      CPU_SET(q->cpu, &one);
                      // Pins the new thread alone; the test's own thread keeps its affinity.
                      if (pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0)
                      {
                         sched_yield();
                         unsigned a, b, c, d;
                         __cpuid(1, a, b, c, d);
                         // Leaf 1 returns the initial APIC id in the top eight bits of EBX, so an
                         // answer is 0 to 255 and cannot be mistaken for -1.
                         q->answer = int(b >> 24);
                      }
                      return nullptr;
                   },
                   &question),
                0);
      pthread_join(thread, nullptr);
      ASSERT_GE(question.answer, 0) << "processor " << question.cpu;
      EXPECT_EQ(ids[U32(index)], U8(question.answer)) << "processor " << question.cpu;
   }
}
#endif
