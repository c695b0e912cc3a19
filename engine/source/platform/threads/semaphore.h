// A counting semaphore with a maximum count of 0x7FFFFFFF.
#pragma once

#include "platform/types.h"

struct PlatformSemaphoreData;

class Semaphore
{
public:
   explicit Semaphore(S32 initialCount = 0, S32 maximumCount = S32_MAX);
   ~Semaphore();
   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;

   /// Blocking waits until the count is above 0 and takes one; non-blocking only takes one if available.
   bool acquire(bool block = true);
   /// Adds one (never past the maximum).
   void release();

private:
   PlatformSemaphoreData* mData;
};
