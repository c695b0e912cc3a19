// ITickable: objects advanced in fixed 32 ms ticks, with interpolation of their rendered state between
// ticks. ITickable::advanceTime drives every tickable once per frame.
#pragma once

#include "core/util/tVector.h"

class ITickable
{
public:
   static constexpr U32 TickShift = 5;
   static constexpr U32 TickMs = 1u << TickShift; ///< 32
   static constexpr U32 TickMask = TickMs - 1;
   static constexpr F32 TickSec = F32(TickMs) / 1000.0f;

   ITickable();
   virtual ~ITickable();
   ITickable(const ITickable&) = delete;
   ITickable& operator=(const ITickable&) = delete;

   /// Puts the rendered state delta ticks (0 = on the last tick, towards 1 = a whole tick) behind the
   /// last processed tick.
   virtual void interpolateTick(F32 delta) = 0;
   /// Advances the state by one tick.
   virtual void processTick() = 0;
   /// Real time passed, in seconds; called every frame whether or not ticks are processed.
   virtual void advanceTime(F32 timeDelta) = 0;

   /// Whether this object receives processTick and interpolateTick.
   virtual void setProcessTicks(bool tick = true) { mProcessTick = tick; }
   bool isProcessingTicks() const { return mProcessTick; }

   /// Advances every tickable by timeDelta milliseconds; true when at least one tick was processed.
   static bool advanceTime(U32 timeDelta);

private:
   static Vector<ITickable*>& getProcessList();

   bool mProcessTick = true;

   static U32 smLastTime;
   static U32 smLastTick;
   static U32 smLastDelta;
};
