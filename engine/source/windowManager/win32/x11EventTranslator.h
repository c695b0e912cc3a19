// The window system's events as window messages: each X event of an engine window becomes the message
// the system would have sent (a configure becomes a move and a size, a focus change a set or kill focus,
// the window manager's delete request a close, keys key messages with virtual keys and scan codes,
// buttons 1-3 button messages and 4 and 5 wheel turns) and goes to the window procedure.
#pragma once

#include "platform/types.h"

class X11EventTranslator
{
public:
   /// Translates every event the server has sent so far.
   static void processPendingEvents();
};
