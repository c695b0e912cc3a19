// The engine-side window-message queue and its dispatcher. The window procedure hands input-related
// messages to the queue (oldest first, shared by every engine window); the window manager's per-frame
// pump drains it, and the dispatcher turns each message into the window's signals: focus, close and
// destroy become app events, key messages go through the key handler (key codes, modifiers, repeats and
// characters), mouse messages become moves, buttons and wheel turns.
//
// Taking the oldest entry keeps the order of the rest; every other removal (removeWindowMessages) moves
// the newest entry into the freed place, so the remaining entries do not keep their order.
#pragma once

#include "platform/types.h"

#include <cstdint>

/// A native window handle (null for messages that belong to no window).
typedef void* WindowHandle;

/// Handles the message now when immediate and nothing is queued; otherwise appends it to the queue.
void dispatchWindowMessage(bool immediate, WindowHandle window, U32 message, std::uintptr_t wParam,
                           std::intptr_t lParam);
/// Removes the oldest entry and handles it; false when the queue was empty.
bool dispatchNextWindowMessage();
/// Drops every entry of the (non-null) window, and, unless a bound is -1, every entry whose message id
/// lies within the bounds (inclusive).
void removeWindowMessages(WindowHandle window, S32 firstMessage, S32 lastMessage);
/// Entries waiting in the queue, and a look at one of them (false past the end).
U32 getQueuedWindowMessageCount();
bool peekQueuedWindowMessage(U32 index, WindowHandle* window, U32* message);

/// Set while a menu, a context menu, a file dialog or a message box is up: paint messages then also
/// give the window's display signal, so the window keeps drawing under it.
void setMenuActive(bool active);
bool isMenuActive();
