// Sounds made in memory for the OpenAL tests, and waiting on the device's own threads.
#pragma once

#include "sfx/sfxBuffer.h"
#include "sfx/sfxTestStreams.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace openALTest
{
   constexpr U32 Rate = 44100;

   /// A 16-bit sine of the given frequency and amplitude (0 … 1), on one channel or the same on each.
   inline SFXStreamRef tone(F32 seconds, F32 frequency, F32 amplitude = 0.5f, U8 channels = 1)
   {
      const U32 frames = U32(seconds * Rate);
      auto bytes = std::make_shared<std::vector<U8>>(size_t(frames) * channels * 2);
      for (U32 i = 0; i < frames; ++i)
      {
         const S16 value = S16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / Rate)));
         for (U8 c = 0; c < channels; ++c)
         {
            (*bytes)[(size_t(i) * channels + c) * 2] = U8(value & 0xFF);
            (*bytes)[(size_t(i) * channels + c) * 2 + 1] = U8((value >> 8) & 0xFF);
         }
      }
      return SFXStreamRef(new MemorySFXStream(bytes, SFXFormat(channels, U8(16 * channels), Rate)));
   }

   /// Waits for the condition (checked every 5 ms) at most the given time; the last check.
   inline bool waitFor(const std::function<bool()>& done, int milliseconds = 3000)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
      while (!done())
      {
         if (std::chrono::steady_clock::now() > end)
            return done();
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return true;
   }

   inline bool waitUntilReady(SFXBuffer* buffer)
   {
      return waitFor([buffer] { return buffer->getStatus() == SFXBuffer::StatusReady; });
   }

   inline void sleepMs(int milliseconds)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
   }
}
