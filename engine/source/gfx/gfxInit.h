// GFXInit: the registry of display adapters and the place where the current device is made. So far this
// holds the main loop's teardown step; the adapter list itself is not built yet.
#pragma once

class GFXInit
{
public:
   /// Deletes every adapter record of the list (there are none in this build).
   static void cleanup();
};
