// The system clipboard's text. On this host it is a text buffer of the process's own, shared by every
// caller, until the window system's selection takes its place.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// The clipboard's text in a console return buffer; "" when it holds none.
   const char* getClipboard();
   /// Replaces the clipboard's text; false for a null text.
   bool setClipboard(const char* text);
}
