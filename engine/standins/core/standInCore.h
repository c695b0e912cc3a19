// What every sound stand-in library shares: a clock that only the test moves, a log of every call with its
// arguments, switches that make a named call fail, and a software mix of what plays, written as a stereo
// 16-bit WAV file. One StandInCore lives in each stand-in; its mutex guards the stand-in's whole state.
#pragma once

#include <map>
#include <mutex>
#include <stdarg.h>
#include <stdint.h>
#include <string>
#include <vector>

namespace StandIn
{
   class StandInCore
   {
   public:
      static constexpr uint32_t MixRate = 44100;

      /// Guards the core and every object of the stand-in; calls may come from several threads.
      std::recursive_mutex mutex;

      /// Appends one line (no newline in the format).
      void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
      std::string logText();
      void clearLog();

      /// Makes every later call of that name answer result (0 switches it off).
      void setFailure(const char* call, int32_t result);
      /// The result the named call must answer, 0 when it may go on.
      int32_t failure(const char* call);
      void clearFailures();

      uint64_t nowMs() const { return mNowMs; }
      /// Moves the clock on; returns the mix frames that span covers.
      uint32_t advance(uint32_t ms);
      /// The mix frame the clock stood at before the last advance.
      uint64_t mixStart() const { return mMixStart; }

      /// Adds one stereo frame at an absolute mix frame.
      void mix(uint64_t frame, float left, float right);
      /// Writes the mix so far: 16-bit stereo PCM at MixRate, clipped; false when the file cannot be made.
      bool writeWav(const char* path);

      /// Log, failures, clock and mix back to the start.
      void reset();

   private:
      std::vector<std::string> mLog;
      std::map<std::string, int32_t> mFailures;
      uint64_t mNowMs = 0;
      uint64_t mMixStart = 0;
      std::vector<float> mMix; ///< interleaved left, right
   };

   /// A sample of 8-bit (unsigned) or 16-bit (signed little-endian) PCM as -1 … 1.
   float pcmSample(const uint8_t* frame, uint32_t bitsPerSample, uint32_t channel);
}
