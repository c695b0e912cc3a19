// The GUI's real-time tick count.
#include "gui/core/guiClock.h"

#include "platform/platformTime.h"

namespace
{
   GuiClock::TickCountHook sHook = nullptr;
}

U32 GuiClock::getTickCount()
{
   // The hook is read at each call, so a change applies from the next reading on.
   return sHook ? sHook() : Platform::getRealMilliseconds();
}

void GuiClock::setTickCountHook(TickCountHook hook)
{
   sHook = hook;
}
