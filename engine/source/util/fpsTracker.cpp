// FPSTracker: exponential smoothing of the frame times and the published frame rates.
#include "util/fpsTracker.h"

#include "console/console.h"
#include "platform/platformTime.h"

FPSTracker gFPS;

namespace
{
   // A rate of a frame time that has not been measured yet reads 0 instead of infinity.
   void publishRate(const char* name, F32 frameTime)
   {
      char text[32];
      dSprintf(text, sizeof(text), "%4.1f", frameTime > 0.0f ? 1.0f / frameTime : 0.0f);
      Con::setVariable(name, text);
   }

   F32 secondsBetween(U32 fromMs, U32 toMs)
   {
      return F32(toMs - fromMs) / 1000.0f; // unsigned difference: right across the clock's wrap
   }
}

void FPSTracker::reset()
{
   reset(Platform::getRealMilliseconds());
}

void FPSTracker::reset(U32 realMilliseconds)
{
   nextRefreshMs = realMilliseconds + U32(updateInterval * 1000.0f);
   realLastMs = 0;
   fpsReal = 0.0f;
   fpsRealMin = 0.000001f;
   fpsRealMax = 1.0f;
   virtualLastMs = 0;
   fpsVirtual = 0.0f;
   fpsFrames = 0.0f;
}

void FPSTracker::update()
{
   update(Platform::getRealMilliseconds(), Platform::getVirtualMilliseconds());
}

void FPSTracker::update(U32 realMilliseconds, U32 virtualMilliseconds)
{
   fpsFrames += 1.0f;
   if (fpsFrames > 1.0f)
   {
      fpsReal = 0.07f * secondsBetween(realLastMs, realMilliseconds) + 0.93f * fpsReal;
      fpsVirtual = 0.07f * secondsBetween(virtualLastMs, virtualMilliseconds) + 0.93f * fpsVirtual;
      if (fpsFrames > 10.0f)
      {
         if (fpsReal > fpsRealMin)
            fpsRealMin = fpsReal;
         if (fpsReal < fpsRealMax)
            fpsRealMax = fpsReal;
      }
   }
   realLastMs = realMilliseconds;
   virtualLastMs = virtualMilliseconds;

   // More than half a second past the mark, which lies a refresh interval after the last publication.
   if (S32(realMilliseconds - nextRefreshMs) > 500)
   {
      publishRate("fps::real", fpsReal);
      publishRate("fps::realMin", fpsRealMin);
      publishRate("fps::realMax", fpsRealMax);
      publishRate("fps::virtual", fpsVirtual);
      nextRefreshMs = realMilliseconds + U32(updateInterval * 1000.0f);
   }
}

ConsoleFunction(resetFPSTracker, void, 1, 1, "() - reset FPS stats (fps::*)")
{
   gFPS.reset();
}
