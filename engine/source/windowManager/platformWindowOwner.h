// An object that owns an engine window (the GUI canvas) and lends it to the services that act on the
// window for script objects, such as menus.
#pragma once

class PlatformWindow;

class PlatformWindowOwner
{
public:
   virtual ~PlatformWindowOwner() = default;
   /// The window, or null while there is none.
   virtual PlatformWindow* getPlatformWindow() = 0;
};
