// A counting semaphore with a maximum count of 0x7FFFFFFF.
#pragma once

#include "platform/types.h"

struct PlatformSemaphoreData;

class Semaphore
{
public:
   explicit Semaphore(S32 initialCount = 0);
   ~Semaphore();
   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;

   /// Blocking waits until a count can be taken and returns true; non-blocking takes one only when one is
   /// there and says whether it did.
   bool acquire(bool block = true);
   /// Adds one (a count at the maximum stays there).
   void release();

private:
   PlatformSemaphoreData* mData;
};
