// What a modal window changes on the engine window under it, for its lifetime: the menu-active flag is
// set (so the window keeps repainting), a locked mouse is unlocked and a hidden cursor shown; all of it is
// restored when the modal window closes.
#pragma once

#include "platform/types.h"

class PlatformWindow;

class ModalWindowState
{
public:
   ModalWindowState();
   ~ModalWindowState();
   ModalWindowState(const ModalWindowState&) = delete;
   ModalWindowState& operator=(const ModalWindowState&) = delete;

   /// The first engine window, or null without one.
   PlatformWindow* getWindow() const { return mWindow; }

private:
   PlatformWindow* mWindow = nullptr;
   bool mWasLocked = false;
   bool mWasHidden = false;
};
