// The system clipboard's text: on this host the window system's clipboard selection. Without a window
// system there is no clipboard.
#pragma once

#include "platform/types.h"

namespace Platform
{
   /// The clipboard's text in a console return buffer; "" when it holds none or there is no clipboard.
   const char* getClipboard();
   /// Replaces the clipboard's text; false for a null text and when there is no clipboard.
   bool setClipboard(const char* text);
}
