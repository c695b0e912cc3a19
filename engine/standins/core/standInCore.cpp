// The shared core of the sound stand-ins.
#include "standInCore.h"

#include <algorithm>
#include <stdio.h>

namespace StandIn
{
   void StandInCore::log(const char* format, ...)
   {
      // Text past 511 characters is cut off, since vsnprintf keeps the last of the 512 bytes for
      // the terminating zero.
      char line[512];
      va_list args;
      va_start(args, format);
      vsnprintf(line, sizeof(line), format, args);
      va_end(args);
      std::lock_guard<std::recursive_mutex> lock(mutex);
      mLog.emplace_back(line);
   }

   std::string StandInCore::logText()
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      std::string text;
      for (const std::string& line : mLog)
         text += line + "\n";
      return text;
   }

   void StandInCore::clearLog()
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      mLog.clear();
   }

   void StandInCore::setFailure(const char* call, int32_t result)
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      // A result of 0 removes the entry, because failure() answers 0 for a name that isn't in the
      // map.
      if (result)
         mFailures[call] = result;
      else
         mFailures.erase(call);
   }

   int32_t StandInCore::failure(const char* call)
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      // find() rather than operator[], so that asking about a call adds no entry for it.
      auto found = mFailures.find(call);
      return found == mFailures.end() ? 0 : found->second;
   }

   void StandInCore::clearFailures()
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      mFailures.clear();
   }

   uint32_t StandInCore::advance(uint32_t ms)
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      // Both ends of the span are rounded down from the total time, so fractions don't pile up:
      // ten steps of 1 ms return 44 nine times and 45 once, 441 frames in all.
      mMixStart = mNowMs * MixRate / 1000;
      mNowMs += ms;
      return uint32_t(mNowMs * MixRate / 1000 - mMixStart);
   }

   void StandInCore::mix(uint64_t frame, float left, float right)
   {
      // Frame 3 needs samples 6 and 7, hence a size of 8; frames skipped on the way are filled
      // with silence.
      if (frame * 2 + 2 > mMix.size())
         mMix.resize(size_t(frame * 2 + 2), 0.0f);
      // Sounds that overlap add up unclipped; writeWav() does the clamping.
      mMix[frame * 2] += left;
      mMix[frame * 2 + 1] += right;
   }

   static void put16(FILE* file, uint16_t v) { fputc(v & 0xFF, file), fputc(v >> 8, file); }
   static void put32(FILE* file, uint32_t v) { put16(file, uint16_t(v)), put16(file, uint16_t(v >> 16)); }

   bool StandInCore::writeWav(const char* path)
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      // The mix runs to the clock even where nothing played.
      const size_t frames = std::max<size_t>(mMix.size() / 2, size_t(mNowMs * MixRate / 1000));
      FILE* file = fopen(path, "wb");
      if (!file)
         return false;
      const uint32_t dataBytes = uint32_t(frames * 4);
      fwrite("RIFF", 1, 4, file);
      // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and
      // 8 for the data header make 36.
      put32(file, 36 + dataBytes);
      fwrite("WAVEfmt ", 1, 8, file);
      put32(file, 16);
      put16(file, 1);
      put16(file, 2);
      put32(file, MixRate);
      put32(file, MixRate * 4);
      put16(file, 4);
      put16(file, 16);
      fwrite("data", 1, 4, file);
      put32(file, dataBytes);
      for (size_t i = 0; i < frames * 2; ++i)
      {
         const float v = i < mMix.size() ? std::clamp(mMix[i], -1.0f, 1.0f) : 0.0f;
         put16(file, uint16_t(int16_t(v * 32767.0f)));
      }
      return fclose(file) == 0;
   }

   void StandInCore::reset()
   {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      mLog.clear();
      mFailures.clear();
      mNowMs = 0;
      mMixStart = 0;
      mMix.clear();
   }

   float pcmSample(const uint8_t* frame, uint32_t bitsPerSample, uint32_t channel)
   {
      if (bitsPerSample == 8)
         return (float(frame[channel]) - 128.0f) / 128.0f;
      const uint8_t* p = frame + channel * 2;
      // The cast to int16_t brings the sign back: bytes 00 80 give -32768 and so -1.0.
      return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) / 32768.0f;
   }
}
