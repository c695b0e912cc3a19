// Built-in platform checks of the alert boxes ("Platform/Alerts", interactive), the fixed type sizes and
// byte order ("Platform/Types/..."), and time keeping ("Platform/Time/...").
#include "console/console.h"
#include "core/util/journal/process.h"
#include "platform/platformAlerts.h"
#include "platform/platformTime.h"
#include "platform/timeManager.h"
#include "util/unitTest.h"

#include <cstring>

namespace
{
   // v is promoted to int, so the left shift spills above bit 15 and the cast cuts it off: 0xB2A1
   // gives 0xB2 | 0xB2A100 = 0xB2A1B2, which narrows to 0xA1B2.
   U16 swap16(U16 v) { return U16((v >> 8) | (v << 8)); }
   U32 swap32(U32 v) { return __builtin_bswap32(v); }
   U64 swap64(U64 v) { return __builtin_bswap64(v); }

   // Host order to big-endian and back: a swap on this little-endian host.
   template <class T, class Bits, Bits (*Swap)(Bits)>
   T roundTrip(T value)
   {
      // Bits must be an unsigned integer as wide as T, since sizeof(bits) bytes are copied out of
      // value. Swapping in an integer means a float's reversed bytes are never handled as a float,
      // where they could form a NaN that changes on the way.
      Bits bits;
      std::memcpy(&bits, &value, sizeof(bits));
      // Two swaps cancel out, so this shows only that nothing is lost; the direction of a single
      // swap is checked against literals in the tests below.
      bits = Swap(Swap(bits));
      T back;
      std::memcpy(&back, &bits, sizeof(back));
      return back;
   }
}

CreateInteractiveUnitTest(CheckPlatformAlerts, "Platform/Alerts")
{
   void run() override
   {
      Platform::AlertOK("Test #1 - AlertOK", "This is a test of Platform::AlertOK. I am a blocking dialog with an OK "
                                             "button. Please hit OK to continue.");
      // Reached only once the dialog has returned, so the check records that fact; a dialog that
      // never closes would hang the run here instead of failing.
      test(true, "AlertOK should return when the user clicks on it...");
      // The expected answer alternates between the dialogs, so a function that returned the same
      // value regardless of the button would fail one test of its pair.
      test(!Platform::alertOKCancel("Test #2 - AlertOKCancel",
                                    "This is a test of Platform::alertOKCancel. I am a blocking dialog with an OK and "
                                    "a Cancel button. Please hit Cancel to continue."),
           "AlertOKCancel - Didn't get cancel. User error, or just bad code?");
      test(Platform::alertOKCancel("Test #3 - AlertOKCancel",
                                   "This is a test of Platform::alertOKCancel. I am a blocking dialog with an OK and a "
                                   "Cancel button. Please hit OK to continue."),
           "AlertOKCancel - Didn't get ok. User error, or just bad code?");
      test(Platform::AlertRetry("Test #4 - AlertRetry",
                                "This is a test of Platform::AlertRetry. I am a blocking dialog with an Retry and a "
                                "Cancel button. Please hit Retry to continue."),
           "AlertRetry - Didn't get retry. User error, or just bad code?");
      test(!Platform::AlertRetry("Test #5 - AlertRetry",
                                 "This is a test of Platform::AlertRetry. I am a blocking dialog with an Retry and a "
                                 "Cancel button. Please hit Cancel to continue."),
           "AlertRetry - Didn't get cancel. User error, or just bad code?");
   }
};

CreateUnitTest(CheckTypeSizes, "Platform/Types/Sizes")
{
   void run() override
   {
      test(sizeof(S8) == 1, "S8 should be 1 byte!");
      test(sizeof(U8) == 1, "U8 should be 1 byte!");
      test(sizeof(S16) == 2, "S16 should be 2 bytes!");
      test(sizeof(U16) == 2, "U16 should be 2 bytes!");
      test(sizeof(S32) == 4, "S32 should be 4 bytes!");
      test(sizeof(U32) == 4, "U32 should be 4 bytes!");
      test(sizeof(S64) == 8, "S64 should be 8 bytes!");
      test(sizeof(U64) == 8, "U64 should be 8 bytes!");
      test(sizeof(F32) == 4, "F32 should be 4 bytes!");
      test(sizeof(F64) == 8, "F64 should be 8 bytes!");
      test(sizeof(UTF8) == 1, "UTF8 should be 1 byte!");
      test(sizeof(UTF16) == 2, "UTF16 should be 2 bytes!");
      test(sizeof(UTF32) == 4, "UTF32 should be 4 bytes!");
      // Compared with a pointer instead of a fixed number, so the check holds on 32-bit and 64-bit
      // targets alike.
      test(sizeof(dsize_t) == sizeof(void*), "dsize_t should hold a pointer!");
   }
};

CreateUnitTest(CheckEndianConversion, "Platform/Types/EndianRoundTrip")
{
   void run() override
   {
      test(swap16(0xB2A1) == 0xA1B2 && swap16(swap16(0xB2A1)) == 0xB2A1,
           "Failed to convert the U16 test value to B endian and back to host endian order.");
      test(roundTrip<U16, U16, swap16>(0xB2A1) == 0xB2A1, "Failed to convert the S16 test value.");
      test(roundTrip<U32, U32, swap32>(0xD4C3B2A1u) == 0xD4C3B2A1u, "Failed to convert the U32 test value.");
      test(roundTrip<U64, U64, swap64>(0xD4C3B2A1F8E7D6C5ull) == 0xD4C3B2A1F8E7D6C5ull,
           "Failed to convert the U64 test value.");
      // Exact comparison is right for these floats: no arithmetic touches the value, so the same
      // bits must come back.
      test(roundTrip<F32, U32, swap32>(1234.5678f) == 1234.5678f,
           "Failed to convert the F32 test value to B endian and back to host endian order.");
      test(roundTrip<F64, U64, swap64>(12345678.910111213) == 12345678.910111213,
           "Failed to convert the F64 test value to B endian and back to host endian order.");
   }
};

CreateUnitTest(CheckEndianSwap, "Platform/Types/EndianSwap")
{
   void run() override
   {
      // Each byte of the input differs, so a byte left in place or sent to the wrong position
      // changes the result.
      test(swap32(0x01020304u) == 0x04030201u, "Failed to swap the U32 test value.");
      test(swap16(0x0102) == 0x0201, "Failed to swap the U16 test value.");
   }
};

CreateUnitTest(Check_advanceTime, "Platform/Time/advanceTime")
{
   void run() override
   {
      const U32 before = Platform::getVirtualMilliseconds();
      Platform::advanceTime(10);
      const U32 after = Platform::getVirtualMilliseconds();
      // Equality rather than a minimum: the virtual clock is expected to move only by the explicit
      // advance, not by the real time passing between the two reads.
      test(after - before == 10, "Platform::advanceTime is borked, we advanced 10ms but didn't get a 10ms delta!");
   }
};

CreateUnitTest(Check_platformSleep, "Platform/Time/Sleep")
{
   void run() override
   {
      const U32 before = Platform::getRealMilliseconds();
      Platform::sleep(500);
      const U32 after = Platform::getRealMilliseconds();
      // Unsigned subtraction stays correct if the 32-bit clock wraps between the reads: 0xFFFFFF00
      // to 0x00000100 gives 512. Only a lower bound is tested, because a sleep may run long.
      test(after - before >= 500, "We didn't sleep at least as long as we requested!");
   }
};

CreateUnitTest(Check_timeManager, "Platform/Time/Manager")
{
   S32 mElapsed = 0;
   S32 mEvents = 0;
   U32 mStart = 0;

   void handleTimeEvent(S32 elapsed)
   {
      mElapsed += elapsed;
      ++mEvents;
      // Ends the loop after one second of reported time. At the default foreground interval of 5
      // ms that takes about 200 events, fewer when frames run longer.
      if (mElapsed >= 1000)
         Process::requestShutdown();
   }

   // Hangs on the process signal and reads the real clock itself, so the loop still ends when the
   // time event never fires or reports too little.
   void watchdog()
   {
      if (Platform::getRealMilliseconds() - mStart > 30000)
      {
         fail("Terminated process loop due to watchdog, not due to time manager event, after 30 seconds.");
         Process::requestShutdown();
      }
   }

   void run() override
   {
      // Constructing the manager hooks its process() into the process signal, so the loop below
      // drives it without a direct call.
      TimeManager manager;
      manager.timeEvent().notify(this, &Check_timeManager::handleTimeEvent, 0.5f);
      Process::notify(this, &Check_timeManager::watchdog, 0.5f);
      mStart = Platform::getRealMilliseconds();
      // The body is empty because the work happens in the signal handlers; the loop runs until one
      // of them has requested the shutdown.
      while (Process::processEvents())
      {
      }
      // Taken before the handlers are removed, so the cleanup does not count as elapsed time.
      const U32 real = Platform::getRealMilliseconds() - mStart;
      // The process signal outlives this test, so a handler left on it would later be called on a
      // dead object.
      Process::remove(this, &Check_timeManager::watchdog);
      manager.timeEvent().remove(this, &Check_timeManager::handleTimeEvent);
      // Two signed comparisons stand in for an absolute difference below 50 ms: real 1003 against
      // elapsed 1000 gives 3 and -3 and passes, real 1060 gives 60 and fails.
      test(S32(real) - mElapsed < 50 && mElapsed - S32(real) < 50, "Failed to elapse time to within the desired tolerance.");
      test(mEvents > 0, "Somehow got no event callbacks from TimeManager?");
      Con::printf("   Got %d time events, and elapsed %dms from TimeManager, %dms according to "
                  "Platform::getRealMilliseconds()",
                  mEvents, mElapsed, S32(real));
   }
};
