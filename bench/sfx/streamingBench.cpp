// CPU time of read-ahead streaming per second of sound, with the back-end's update thread and with the
// main thread's updates: a minute of 44.1 kHz 16-bit stereo streamed in 8 s packets through a device ring
// in memory, the voice's cursor moved on by one 32 ms frame at a time. Medians of five runs.
#include "platform/threads/threadPool.h"
#include "sfx/memoryDevice.h"
#include "sfx/sfxTestStreams.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace memoryDevice;

namespace
{
   double cpuSeconds()
   {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
   }

   /// CPU seconds spent streaming the whole sound once.
   double streamOnce(const std::shared_ptr<std::vector<U8>>& data, bool updateThread)
   {
      const double start = cpuSeconds();
      {
         MemoryDevice device(updateThread);
         SFXDescription description;
         description.mIsStreaming = true;
         description.validate();
         StrongRefPtr<SFXBuffer> buffer(
            device.createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(2, 32, 44100))), &description));
         StrongRefPtr<SFXVoice> voiceRef(device.createVoice(false, buffer));
         auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
         voice->play(false);
         const U32 frameSamples = 44100 * 32 / 1000;
         while (buffer->getStatus() != SFXBuffer::StatusAtEnd)
         {
            if (voice->getStatus() == SFXStatusPlaying)
               voice->tell = voice->tell + frameSamples;
            else
               std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (updateThread)
               triggerUpdateThread();
            device.update(nullptr);
         }
      }
      return cpuSeconds() - start;
   }

   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }
}

int main()
{
   const double audioSeconds = 60;
   auto data = MemorySFXStream::countingBytes(size_t(44100 * 4 * audioSeconds));
   std::printf("== streaming CPU per second of sound (60 s of 44.1 kHz 16-bit stereo, 8 s packets), medians of 5\n");
   std::printf("%-24s %18s\n", "updates", "CPU ms / audio s");
   for (bool updateThread : {true, false})
   {
      std::vector<double> runs;
      for (int run = 0; run < 5; ++run)
         runs.push_back(streamOnce(data, updateThread));
      std::printf("%-24s %18.3f\n", updateThread ? "update thread" : "main thread", median(runs) * 1000 / audioSeconds);
   }
   ThreadPool::SFX().shutdown();
   return 0;
}
