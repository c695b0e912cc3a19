// The processor's own answers: the identification instruction, the initial APIC id of each processor
// (as the kernel recorded it, else read by running on it) and the nominal clock speed from the system.
#include "platform/platformCPU.h"

#include "platform/platform.h"

#include <cstdio>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define SKELMORE_HAS_CPUID 1
#endif

namespace
{
#ifdef SKELMORE_HAS_CPUID
   U8 currentApicId()
   {
      unsigned a, b, c, d;
      __cpuid(1, a, b, c, d);
      return U8(b >> 24);
   }
#endif

   // The processors the system has online, from its "0-3,8-11" list (every configured one without it).
   bool readOnlineProcessors(cpu_set_t& set)
   {
      CPU_ZERO(&set);
      std::FILE* file = std::fopen("/sys/devices/system/cpu/online", "r");
      if (file)
      {
         char text[4096] = {};
         const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
         std::fclose(file);
         text[length] = 0;
         const char* p = text;
         while (*p >= '0' && *p <= '9')
         {
            char* end = nullptr;
            const long first = std::strtol(p, &end, 10);
            long last = first;
            p = end;
            if (*p == '-')
            {
               last = std::strtol(p + 1, &end, 10);
               p = end;
            }
            for (long cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu)
               CPU_SET(cpu, &set);
            if (*p == ',')
               ++p;
         }
         if (CPU_COUNT(&set) > 0)
            return true;
      }
      const long count = sysconf(_SC_NPROCESSORS_ONLN);
      for (long cpu = 0; cpu < count && cpu < CPU_SETSIZE; ++cpu)
         CPU_SET(cpu, &set);
      return count > 0;
   }

   // What detection reads from the kernel's processor record (/proc/cpuinfo): the initial APIC id of each
   // processor, as the kernel read it on that processor at boot, and the first processor's clock. The
   // kernel formats every processor's record on each read of the file, a good part of a millisecond with
   // many processors, so it is read once for the process.
   struct RecordedProcessors
   {
      static constexpr S32 Unknown = -1;
      bool present = false;
      Vector<S32> apicIds; // by processor number; Unknown where not listed
      U32 mhz = 0;         // the first "cpu MHz" line, rounded; 0 when there is none
   };

   RecordedProcessors readRecordedProcessors()
   {
      RecordedProcessors recorded;
      recorded.apicIds.setSize(CPU_SETSIZE);
      for (S32& id : recorded.apicIds)
         id = RecordedProcessors::Unknown;
      std::FILE* file = std::fopen("/proc/cpuinfo", "r");
      if (!file)
         return recorded;
      recorded.present = true;
      char line[512];
      long processor = -1;
      bool haveMhz = false;
      while (std::fgets(line, sizeof(line), file))
      {
         long value = 0;
         double mhz = 0;
         // A blank in the pattern matches the tabs before the colon too. The first letter picks the one
         // pattern a line can match, so that the many other lines are not scanned.
         if (line[0] == 'p' && std::sscanf(line, "processor : %ld", &value) == 1)
            processor = value;
         else if (line[0] == 'i' && std::sscanf(line, "initial apicid : %ld", &value) == 1 && processor >= 0 &&
                  processor < CPU_SETSIZE && value >= 0)
            recorded.apicIds[U32(processor)] = S32(value & 0xFF);
         else if (line[0] == 'c' && !haveMhz &&
                  (std::sscanf(line, "cpu MHz : %lf", &mhz) == 1 || std::sscanf(line, "cpu MHz\t: %lf", &mhz) == 1))
         {
            recorded.mhz = U32(mhz + 0.5);
            haveMhz = true;
         }
      }
      std::fclose(file);
      return recorded;
   }

   const RecordedProcessors& recordedProcessors()
   {
      static const RecordedProcessors recorded = readRecordedProcessors();
      return recorded;
   }

   // The recorded initial APIC id of every processor in set, in processor order. False when any of them
   // is not listed.
   bool readRecordedApicIds(const cpu_set_t& set, Vector<U8>& apicIds)
   {
      const RecordedProcessors& recorded = recordedProcessors();
      if (!recorded.present)
         return false;
      Vector<U8> found;
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      {
         if (!CPU_ISSET(cpu, &set))
            continue;
         if (recorded.apicIds[U32(cpu)] == RecordedProcessors::Unknown)
            return false;
         found.push_back(U8(recorded.apicIds[U32(cpu)]));
      }
      apicIds = found;
      return true;
   }

   // A kHz value from a cpufreq file, in MHz.
   U32 readKHzFile(const char* path)
   {
      std::FILE* file = std::fopen(path, "r");
      if (!file)
         return 0;
      unsigned long khz = 0;
      const bool read = std::fscanf(file, "%lu", &khz) == 1;
      std::fclose(file);
      return read ? U32((khz + 500) / 1000) : 0;
   }
}

bool ProcessorDetection::readIdentification(Identification& id)
{
   id = Identification();
#ifdef SKELMORE_HAS_CPUID
   unsigned a, b, c, d;
   if (!__get_cpuid(0, &a, &b, &c, &d))
      return false;
   id.available = true;
   id.maxLeaf = a;
   dMemcpy(id.vendor + 0, &b, 4);
   dMemcpy(id.vendor + 4, &d, 4);
   dMemcpy(id.vendor + 8, &c, 4);
   id.vendor[12] = 0;
   if (id.maxLeaf >= 1)
   {
      __cpuid(1, a, b, c, d);
      id.signature = a & ~((3u << 14) | (0xFu << 28));
      id.features = d;
      id.leaf1Ebx = b;
   }
   if (id.maxLeaf >= 4)
   {
      __cpuid_count(4, 0, a, b, c, d);
      id.leaf4Eax = a;
   }
   if (__get_cpuid_max(0x80000000, nullptr) >= 0x80000001)
   {
      __cpuid(0x80000001, a, b, c, d);
      id.features |= d & (1u << 31);
   }
   return true;
#else
   return false;
#endif
}

bool ProcessorDetection::readApicIds(Vector<U8>& apicIds)
{
   apicIds.clear();
#ifdef SKELMORE_HAS_CPUID
   cpu_set_t processMask, systemMask;
   if (sched_getaffinity(0, sizeof(processMask), &processMask) != 0 || !readOnlineProcessors(systemMask))
      return false;
   if (!CPU_EQUAL(&processMask, &systemMask))
      return false;
   // Reading them off the kernel's record spares moving this thread onto every processor in turn, which
   // waits for each one to be free: tens of milliseconds of start-up on a busy machine.
   if (readRecordedApicIds(systemMask, apicIds))
      return true;

   const pthread_t self = pthread_self();
   for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
   {
      if (!CPU_ISSET(cpu, &systemMask))
         continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      if (pthread_setaffinity_np(self, sizeof(one), &one) != 0)
         continue;
      sched_yield();
      apicIds.push_back(currentApicId());
   }
   pthread_setaffinity_np(self, sizeof(processMask), &processMask);
   sched_yield();
   return true;
#else
   return false;
#endif
}

U32 ProcessorDetection::readClockSpeedMhz()
{
   // The nominal speed first (as the system's processor description holds it), then the highest.
   if (U32 mhz = readKHzFile("/sys/devices/system/cpu/cpu0/cpufreq/base_frequency"))
      return mhz;
#ifdef SKELMORE_HAS_CPUID
   if (__get_cpuid_max(0, nullptr) >= 0x16)
   {
      unsigned a, b, c, d;
      __cpuid(0x16, a, b, c, d);
      if (a & 0xFFFF)
         return a & 0xFFFF;
   }
#endif
   if (U32 mhz = readKHzFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
      return mhz;
   return recordedProcessors().mhz;
}
