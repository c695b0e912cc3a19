// The update threads' wake-up objects on Linux: an auto-reset event is an eventfd (written to signal,
// read to reset) and a periodic timer a timerfd; a thread waits for either with poll.
#include "platform/threads/nativeThread.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

int NativeWakeUp::createEvent()
{
   return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

int NativeWakeUp::createPeriodicTimer(U32 periodMs)
{
   const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
   if (fd < 0)
      return -1;
   itimerspec timing = {};
   timing.it_interval.tv_sec = periodMs / 1000;
   timing.it_interval.tv_nsec = long(periodMs % 1000) * 1000000L;
   timing.it_value = timing.it_interval;
   if (periodMs == 0)
      timing.it_value.tv_nsec = 1; // a period of 0 fires once, at once
   if (timerfd_settime(fd, 0, &timing, nullptr) != 0)
   {
      ::close(fd);
      return -1;
   }
   return fd;
}

void NativeWakeUp::signal(int event)
{
   const uint64_t one = 1;
   // A full counter (2^64 - 2 signals pending) is still signalled; nothing is lost by failing.
   while (::write(event, &one, sizeof(one)) < 0 && errno == EINTR)
   {
   }
}

bool NativeWakeUp::waitAny(const int* fds, U32 count)
{
   pollfd polled[4];
   if (count == 0 || count > 4)
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      if (fds[i] < 0)
         return false;
      polled[i].fd = fds[i];
      polled[i].events = POLLIN;
      polled[i].revents = 0;
   }
   for (;;)
   {
      const int ready = ::poll(polled, count, -1);
      if (ready > 0)
         break;
      if (ready < 0 && errno != EINTR)
         return false;
   }
   for (U32 i = 0; i < count; ++i)
      if (polled[i].revents & POLLIN)
      {
         uint64_t value;
         while (::read(fds[i], &value, sizeof(value)) < 0 && errno == EINTR)
         {
         }
      }
   return true;
}

void NativeWakeUp::close(int fd)
{
   if (fd >= 0)
      ::close(fd);
}
